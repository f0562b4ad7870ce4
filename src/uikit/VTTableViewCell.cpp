/*
 * Gives list cells a separator painted on a Line widget that lies lowest in the content view. The
 * cell and its line know each other: the line gets the cell through setCell, and the cell resizes,
 * redraws and replaces the line. Colours come from the settings in updateBackground, which also
 * remembers the content colour so that highlight and selection can clear it and put it back.
 */
#include "uikit/VTTableViewCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/View.h"
#include "uikit/Line.h"

#include <QPainter>

VTTableViewCell::VTTableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    commonSetup();
}

VTTableViewCell::~VTTableViewCell() = default;

// A line that already has a parent is left where it is, a parentless one is adopted into the
// content view, and with no line the cell makes its own.
void VTTableViewCell::commonSetup()
{
    if (mLine && mLine->parentWidget())
        return;
    if (mLine) {
        mLine->setParent(contentView());
        mLine->lower();
        mLine->show();
        return;
    }
    platform::View::setBackgroundColor(this, QColor(Qt::transparent));
    platform::View::setBackgroundColor(contentView(), QColor(Qt::transparent));
    auto *line = new Line(contentView());
    line->setGeometry(contentView()->rect());
    line->setCell(this);
    mLine = line;
    line->lower();
    line->show();
}

void VTTableViewCell::setLine(Line *line)
{
    if (line == mLine)
        return;
    // The cell deletes the line it replaces. A null argument then leaves it without a separator.
    delete mLine.data();
    mLine = line;
    if (line) {
        line->setCell(this);
        commonSetup();
        layoutSubviews();
    }
}

QPointF VTTableViewCell::startPoint() const
{
    return QPointF(8, height());
}

QPointF VTTableViewCell::endPoint() const
{
    return QPointF(width() - 8, height());
}

qreal VTTableViewCell::drawnY(qreal y, qreal height)
{
    // In a view 44 high, y = 44 lies just outside, so it becomes 43.5; a y of 20 is kept.
    return y >= height ? height - 0.5 : y;
}

void VTTableViewCell::customDraw(QPainter *painter, const QRectF &rect)
{
    if (!painter)
        return;
    QPen pen(Settings::defaultSetting()->seperateColor(), 1);
    pen.setDashPattern({2, 2});
    pen.setDashOffset(0);
    // The default square cap would lengthen each dash by half the pen's width at both ends,
    // narrowing the gaps from 2 to 1.
    pen.setCapStyle(Qt::FlatCap);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(pen);
    const QPointF start = startPoint();
    const QPointF end = endPoint();
    painter->drawLine(QPointF(start.x(), drawnY(start.y(), rect.height())),
                      QPointF(end.x(), drawnY(end.y(), rect.height())));
}

void VTTableViewCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    mContentColor = settings->backgroundColor2();
    updateContentBackground();
    platform::View::setBackgroundColor(this, settings->backgroundColor2());
    platform::View::setBackgroundColor(selectedBackgroundView(), settings->hightLightColor());
    if (mLine)
        mLine->update();
}

void VTTableViewCell::setNeedsDisplay()
{
    update();
    if (mLine)
        mLine->update();
}

void VTTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    // A line parented elsewhere keeps its own geometry.
    if (mLine && mLine->parentWidget() == contentView())
        mLine->setGeometry(contentView()->rect());
}

void VTTableViewCell::updateContentBackground()
{
    const bool lit = isHighlighted() || isSelected();
    platform::View::setBackgroundColor(contentView(), lit ? QColor(Qt::transparent) : mContentColor);
}

void VTTableViewCell::setHighlighted(bool highlighted, bool animated)
{
    // The base call comes first because updateContentBackground() reads the state back from it.
    platform::TableViewCell::setHighlighted(highlighted, animated);
    updateContentBackground();
}

void VTTableViewCell::setSelected(bool selected, bool animated)
{
    platform::TableViewCell::setSelected(selected, animated);
    updateContentBackground();
}
