/*
 * Finds a picture by file name and remembers the answer for the life of the program. The interface
 * kit is asked first; when it has nothing, draw() picks the routine for the name and paints the
 * picture. Each routine starts from canvas(), so its coordinates are in points while the pixmap
 * holds twice as many pixels each way.
 */
#include "screens/browse/BrowseImages.h"

#include "uikit/UIKitImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr int kScale = 2; // drawn at twice the point size for sharp edges

// canvas(32) gives 64 by 64 pixels with a ratio of 2, so a painter opened on it works in 32 by 32
// points. The fill is needed because a new pixmap's contents are undefined.
QPixmap canvas(int points)
{
    QPixmap pixmap(points * kScale, points * kScale);
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(kScale);
    return pixmap;
}

// Ten corners 36 degrees apart take the outer and the inner radius in turn, which makes five
// points. The first angle is -90 because y grows downwards: for centre (16, 16.5) and outer radius
// 10 the path starts at the top, (16, 6.5).
QPainterPath starPath(const QPointF &centre, qreal outer, qreal inner)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF point(centre.x() + radius * qCos(angle), centre.y() + radius * qSin(angle));
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A 32-point star: filled for a favourite, outlined otherwise.
QPixmap drawStar(bool favourite, bool night)
{
    QPixmap pixmap = canvas(32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath star = starPath(QPointF(16, 16.5), 10, 4.3);
    if (favourite) {
        const QColor fill = night ? QColor(0x9a, 0x60, 0x1c) : QColor(0xf0, 0x9a, 0x1e);
        painter.setPen(QPen(fill.darker(115), 1));
        painter.setBrush(fill);
    } else {
        painter.setPen(QPen(night ? QColor(0x5a, 0x5a, 0x5a) : QColor(0xb4, 0xb4, 0xb4), 1.4));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(star);
    return pixmap;
}

// A 40-point pencil over a line: the write button.
QPixmap drawWrite(bool night)
{
    QPixmap pixmap = canvas(40);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = night ? QColor(0x8c, 0x8c, 0x8c) : QColor(0x55, 0x55, 0x55);
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // The pencil is drawn lying along the x axis around the origin, then moved to the middle and
    // turned so that it points up to the right. Its tip at (12, 0) lands near (28.5, 11.5).
    painter.translate(20, 20);
    painter.rotate(-45);
    painter.drawRect(QRectF(-9, -3, 16, 6));
    QPainterPath tip;
    tip.moveTo(7, -3);
    tip.lineTo(12, 0);
    tip.lineTo(7, 3);
    painter.drawPath(tip);
    painter.drawLine(QPointF(-5, -3), QPointF(-5, 3));
    // Drops the move and the turn, so the line below is level and placed in plain canvas points.
    painter.resetTransform();
    painter.drawLine(QPointF(10, 31), QPointF(30, 31));
    return pixmap;
}

// The gallery row's background tile: fine diagonal lines on a plain ground.
QPixmap drawGalleryPattern(bool night)
{
    QPixmap pixmap = canvas(8);
    // Covers the transparent canvas with an opaque ground, so nothing behind the tile shows
    // through.
    pixmap.fill(night ? QColor(0x26, 0x26, 0x26) : QColor(0xe8, 0xe6, 0xe1));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(night ? QColor(0x30, 0x30, 0x30) : QColor(0xdc, 0xd9, 0xd2), 1));
    // The line runs from corner to corner, so it meets the lines of the neighbouring tiles when
    // the picture is repeated.
    painter.drawLine(QPointF(0, 8), QPointF(8, 0));
    return pixmap;
}

// Names must match exactly, including case and the night suffix; another name gives a null pixmap.
QPixmap draw(const QString &name)
{
    if (name == QLatin1String("bbs_piccellbk.png"))
        return drawGalleryPattern(false);
    if (name == QLatin1String("bbs_piccellbk_night.png"))
        return drawGalleryPattern(true);
    if (name == QLatin1String("topic_btn_favor.png"))
        return drawStar(true, false);
    if (name == QLatin1String("topic_btn_favor_nt.png"))
        return drawStar(true, true);
    if (name == QLatin1String("topic_btn_unfavor.png"))
        return drawStar(false, false);
    if (name == QLatin1String("topic_btn_unfavor_nt.png"))
        return drawStar(false, true);
    if (name == QLatin1String("nav_btn_write.png"))
        return drawWrite(false);
    if (name == QLatin1String("nav_btn_write_nt.png"))
        return drawWrite(true);
    return QPixmap();
}

} // namespace

namespace BrowseImages {

QPixmap imageNamed(const QString &name)
{
    static QHash<QString, QPixmap> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QPixmap pixmap = UIKitImages::imageNamed(name);
    if (pixmap.isNull())
        pixmap = draw(name);
    // A null result is stored too, so an unknown name is looked up just once. A picture that
    // becomes available after that is not noticed.
    cache.insert(name, pixmap);
    return pixmap;
}

} // namespace BrowseImages
