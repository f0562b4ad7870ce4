#include "uikit/StyleGroupCell.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/Delayed.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kUnhighlightRedrawMs = 200;

} // namespace

StyleGroupCell::StyleGroupCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : VTTableViewCell(style, reuseIdentifier, parent)
{
}

void StyleGroupCell::setGroupType(int type)
{
    if (type == mGroupType)
        return;
    mGroupType = type;
    setNeedsDisplay();
    refresh();
}

void StyleGroupCell::setGroupStyle(int style)
{
    if (style == mGroupStyle)
        return;
    mGroupStyle = style;
    setNeedsDisplay();
    refresh();
}

void StyleGroupCell::updateBackground()
{
    VTTableViewCell::updateBackground();
    refresh();
}

qreal StyleGroupCell::xOffset() const
{
    return Utility::IOSVersion70Late() ? 8.0 : 0.5;
}

void StyleGroupCell::setHighlighted(bool highlighted, bool animated)
{
    VTTableViewCell::setHighlighted(highlighted, animated);
    if (highlighted) {
        platform::Delayed::cancel(this, QStringLiteral("redraw"));
        setNeedsDisplay();
    } else {
        platform::Delayed::after(this, QStringLiteral("redraw"), kUnhighlightRedrawMs, [this] { setNeedsDisplay(); });
    }
}

void StyleGroupCell::customDraw(QPainter *painter, const QRectF &rect)
{
    if (!painter)
        return;
    const Settings *settings = Settings::defaultSetting();
    const qreal w = rect.width();
    const qreal h = rect.height();
    const qreal x = xOffset();
    // The bottom edge is drawn on the last row.
    const qreal bottom = h - 0.5;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(rect, settings->backgroundColor2());
    painter->fillRect(QRectF(x, 0.5, w - 2 * x, h), isHighlighted() ? settings->hightLightColor()
                                                                      : settings->backgroundColor2());
    painter->setPen(QPen(settings->borderColor(), 0)); // a hairline
    if (mGroupStyle == 1) {
        QPainterPath corner;
        corner.moveTo(x, 0.5);
        corner.lineTo(x + 20, 0.5);
        corner.lineTo(x, 20.5);
        corner.closeSubpath();
        painter->save();
        painter->setClipPath(corner);
        painter->fillRect(rect, Qt::red);
        painter->restore();
    }
    if (mGroupType == 0 || mGroupType == 1) {
        painter->drawLine(QPointF(x, bottom), QPointF(x, 0.5));
        painter->drawLine(QPointF(x, 0.5), QPointF(w - x, 0.5));
        painter->drawLine(QPointF(w - x, 0.5), QPointF(w - x, bottom));
        if (mGroupType == 1)
            painter->drawLine(QPointF(w - x, bottom), QPointF(x, bottom));
    }
}
