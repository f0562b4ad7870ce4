#include "uikit/UIKitImages.h"

#include "platform/AppFolders.h"
#include "platform/ui/BarButtonItem.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace {

// Drawn at twice the point size, shown at the point size.
constexpr qreal kScale = 2.0;

QPixmap canvas(int width, int height)
{
    QPixmap pixmap(int(width * kScale), int(height * kScale));
    pixmap.setDevicePixelRatio(kScale);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A back chevron in a 32 x 32 button.
QPixmap backButton(bool night)
{
    QPixmap pixmap = canvas(32, 32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(night ? QColor(150, 150, 150) : QColor(0, 122, 255), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    path.moveTo(19, 8);
    path.lineTo(11, 16);
    path.lineTo(19, 24);
    painter.drawPath(path);
    return pixmap;
}

// The small arrow right of a navigation title: 12 x 12, pointing down or up.
QPixmap titleArrow(bool down, bool night)
{
    QPixmap pixmap = canvas(12, 12);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(night ? QColor(150, 150, 150) : QColor(90, 90, 90));
    QPainterPath path;
    if (down) {
        path.moveTo(2, 4);
        path.lineTo(10, 4);
        path.lineTo(6, 9);
    } else {
        path.moveTo(2, 8);
        path.lineTo(10, 8);
        path.lineTo(6, 3);
    }
    path.closeSubpath();
    painter.drawPath(path);
    return pixmap;
}

// The fold arrow of a section header: 12 x 12, pointing right (turned a
// quarter when the section is open).
QPixmap headerArrow()
{
    QPixmap pixmap = canvas(12, 12);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(165, 74, 0));
    QPainterPath path;
    path.moveTo(3, 1.5);
    path.lineTo(10, 6);
    path.lineTo(3, 10.5);
    path.closeSubpath();
    painter.drawPath(path);
    return pixmap;
}

// A red rounded badge, 32 x 20.
QPixmap badge()
{
    QPixmap pixmap = canvas(32, 20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(230, 40, 40));
    painter.drawRoundedRect(QRectF(1, 1, 30, 18), 9, 9);
    return pixmap;
}

// The background of a drawn back button: a dark rounded shape with a point
// at the left, stretched sideways from x 20.
QPixmap barBackButton()
{
    QPixmap pixmap = canvas(50, 30);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.setBrush(QColor(60, 60, 60, 200));
    QPainterPath path;
    path.moveTo(1, 15);
    path.lineTo(12, 2);
    path.lineTo(45, 2);
    path.quadTo(49, 2, 49, 6);
    path.lineTo(49, 24);
    path.quadTo(49, 28, 45, 28);
    path.lineTo(12, 28);
    path.closeSubpath();
    painter.drawPath(path);
    return pixmap;
}

QPixmap drawn(const QString &name)
{
    if (name == QLatin1String("nav_btn_back.png"))
        return backButton(false);
    if (name == QLatin1String("nav_btn_back_nt.png"))
        return backButton(true);
    if (name == QLatin1String("nav_title_down.png"))
        return titleArrow(true, false);
    if (name == QLatin1String("nav_title_up.png"))
        return titleArrow(false, false);
    if (name == QLatin1String("nav_title_down_nt.png"))
        return titleArrow(true, true);
    if (name == QLatin1String("nav_title_up_nt.png"))
        return titleArrow(false, true);
    if (name == QLatin1String("topic_btn_left.png"))
        return headerArrow();
    if (name == QLatin1String("Badge.png"))
        return badge();
    if (name == QLatin1String("back.png"))
        return barBackButton();
    return QPixmap();
}

} // namespace

namespace UIKitImages {

QPixmap imageNamed(const QString &name)
{
    static QHash<QString, QPixmap> cache;
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QPixmap pixmap;
    const QString path = platform::AppFolders::resource(name);
    if (!name.isEmpty() && QFileInfo(path).isFile())
        pixmap.load(path);
    if (pixmap.isNull())
        pixmap = drawn(name);
    cache.insert(name, pixmap);
    return pixmap;
}

platform::BarButtonItem *barButton(const QString &imageName, const QString &title, std::function<void()> action,
                                   QObject *parent)
{
    const QPixmap image = imageNamed(imageName);
    return image.isNull() ? new platform::BarButtonItem(title, std::move(action), parent)
                          : new platform::BarButtonItem(QIcon(image), std::move(action), parent);
}

} // namespace UIKitImages
