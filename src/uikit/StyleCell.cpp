#include "uikit/StyleCell.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/View.h"

#include <QPainter>

StyleCell::StyleCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    const Settings *settings = Settings::defaultSetting();
    mBlockSelectColor = settings->hightLightColor();
    mBlockColor = settings->blockColor();
    mBorderColor = settings->borderColor();
    platform::View::setBackgroundColor(this, QColor(Qt::transparent));
    setSelectionStyle(SelectionStyle::None);
}

void StyleCell::setHighlighted(bool highlighted, bool animated)
{
    platform::TableViewCell::setHighlighted(highlighted, animated);
    if (highlighted) {
        platform::Delayed::cancel(this, QStringLiteral("redraw"));
        update();
    } else {
        platform::Delayed::after(this, QStringLiteral("redraw"), 200, [this] { update(); });
    }
}

void StyleCell::drawRect(const QRectF &rect, QPainter *painter)
{
    if (!painter)
        return;
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF block(mXOffset, mYOffset, rect.width() - 2 * mXOffset, rect.height() - mYOffset - 1);
    painter->fillRect(block, isHighlighted() ? mBlockSelectColor : mBlockColor);
    if (mBorderColor.isValid()) {
        painter->setPen(QPen(mBorderColor, 0)); // a hairline
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(block);
    }
}

void StyleCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(QRectF(rect()), &painter);
}
