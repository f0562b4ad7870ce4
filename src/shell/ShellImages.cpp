#include "shell/ShellImages.h"

#include "platform/AppFolders.h"
#include "shell/VTBaseTabBarController.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QtMath>

namespace {

constexpr int kPoints = 30;
constexpr qreal kScale = 2.0;

using Drawer = void (*)(QPainter &painter, const QColor &color);

QPen strokePen(const QColor &color, qreal width = 2.0)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A flame: the hot list.
void drawHot(QPainter &p, const QColor &color)
{
    QPainterPath flame;
    flame.moveTo(15, 3);
    flame.cubicTo(21, 9, 25, 13, 24, 19);
    flame.cubicTo(23.5, 24, 19.5, 27, 15, 27);
    flame.cubicTo(10.5, 27, 6.5, 24, 6, 19.5);
    flame.cubicTo(5.6, 15.5, 8, 12.5, 10, 10.5);
    flame.cubicTo(10, 13.5, 11, 15, 12.5, 15.5);
    flame.cubicTo(12, 11, 13, 7, 15, 3);
    flame.closeSubpath();
    QPainterPath core;
    core.moveTo(15, 16);
    core.cubicTo(17.5, 18.5, 19, 20.5, 18.5, 22.5);
    core.cubicTo(18, 24.5, 16.5, 25.2, 15, 25.2);
    core.cubicTo(13.2, 25.2, 11.6, 24, 11.6, 22);
    core.cubicTo(11.6, 20, 13.5, 18.5, 15, 16);
    core.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(flame.subtracted(core));
}

// A target: the focus list.
void drawSite(QPainter &p, const QColor &color)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(color));
    p.drawEllipse(QPointF(15, 15), 10.5, 10.5);
    p.drawEllipse(QPointF(15, 15), 5.5, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(15, 15), 2, 2);
    p.setPen(strokePen(color));
    p.drawLine(QPointF(15, 1.5), QPointF(15, 6));
    p.drawLine(QPointF(15, 24), QPointF(15, 28.5));
    p.drawLine(QPointF(1.5, 15), QPointF(6, 15));
    p.drawLine(QPointF(24, 15), QPointF(28.5, 15));
}

// A ribbon: bookmarks.
void drawMark(QPainter &p, const QColor &color)
{
    QPainterPath ribbon;
    ribbon.moveTo(8, 4);
    ribbon.lineTo(22, 4);
    ribbon.lineTo(22, 27);
    ribbon.lineTo(15, 21);
    ribbon.lineTo(8, 27);
    ribbon.closeSubpath();
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(color));
    p.drawPath(ribbon);
    p.drawLine(QPointF(11.5, 10), QPointF(18.5, 10));
}

// A gear: settings.
void drawSetting(QPainter &p, const QColor &color)
{
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = (i * M_PI) / teeth - M_PI / (teeth * 2);
        const qreal next = ((i + 1) * M_PI) / teeth - M_PI / (teeth * 2);
        const qreal radius = (i % 2 == 0) ? 12.5 : 9.5;
        const QPointF a(15 + radius * qCos(angle), 15 + radius * qSin(angle));
        const QPointF b(15 + radius * qCos(next), 15 + radius * qSin(next));
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(15, 15), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(gear.subtracted(hole));
}

// Four tiles: the board directory.
void drawTopic(QPainter &p, const QColor &color)
{
    p.setPen(strokePen(color));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4.5, 4.5, 9, 9), 2, 2);
    p.drawRoundedRect(QRectF(16.5, 4.5, 9, 9), 2, 2);
    p.drawRoundedRect(QRectF(4.5, 16.5, 9, 9), 2, 2);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(16.5, 16.5, 9, 9), 2, 2);
}

// A magnifier: search.
void drawSearch(QPainter &p, const QColor &color)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(color, 2.4));
    p.drawEllipse(QPointF(13, 13), 8, 8);
    p.setPen(strokePen(color, 3.2));
    p.drawLine(QPointF(19, 19), QPointF(26, 26));
}

// A framed landscape: pictures.
void drawPhoto(QPainter &p, const QColor &color)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(strokePen(color));
    p.drawRoundedRect(QRectF(3.5, 6.5, 23, 17), 2.5, 2.5);
    QPainterPath hills;
    hills.moveTo(5, 22);
    hills.lineTo(12, 14);
    hills.lineTo(17, 19);
    hills.lineTo(20, 16);
    hills.lineTo(25, 22);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(hills);
    p.drawEllipse(QPointF(20.5, 11), 2, 2);
}

const QHash<QString, Drawer> &drawers()
{
    static const QHash<QString, Drawer> table{
        {QStringLiteral("tab_site_hot"), &drawHot},       {QStringLiteral("tab_bbs_site"), &drawSite},
        {QStringLiteral("tab_site_mark"), &drawMark},     {QStringLiteral("tab_bbs_setting"), &drawSetting},
        {QStringLiteral("tab_site_topic"), &drawTopic},   {QStringLiteral("tab_bbs_search"), &drawSearch},
        {QStringLiteral("tab_bbs_photo"), &drawPhoto},
    };
    return table;
}

QPixmap drawTabIcon(const QString &name)
{
    if (!name.endsWith(QLatin1String(".png")))
        return QPixmap();
    QString base = name.chopped(4);
    const bool selected = base.endsWith(QLatin1String("_s"));
    if (selected)
        base.chop(2);
    const bool night = base.endsWith(QLatin1String("_nt"));
    if (night)
        base.chop(3);
    const Drawer drawer = drawers().value(base, nullptr);
    if (!drawer)
        return QPixmap();

    QPixmap pixmap(int(kPoints * kScale), int(kPoints * kScale));
    pixmap.setDevicePixelRatio(kScale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawer(painter, VTBaseTabBarController::titleColor(night, selected));
    return pixmap;
}

} // namespace

namespace ShellImages {

QPixmap imageNamed(const QString &name)
{
    static QHash<QString, QPixmap> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;

    QPixmap pixmap;
    const QString shipped = platform::AppFolders::resource(name);
    if (!name.isEmpty() && QFileInfo(shipped).isFile())
        pixmap.load(shipped);
    if (pixmap.isNull())
        pixmap = drawTabIcon(name);
    cache.insert(name, pixmap);
    return pixmap;
}

QStringList drawnTabIconNames()
{
    QStringList names = drawers().keys();
    names.sort();
    return names;
}

} // namespace ShellImages
