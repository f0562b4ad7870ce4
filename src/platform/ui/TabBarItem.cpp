/*
 * Stores what a tab shows and emits changed from the setters, which a TabBar uses to repaint.
 */
#include "platform/ui/TabBarItem.h"

namespace platform {

TabBarItem::TabBarItem(QObject *parent) : QObject(parent) {}

TabBarItem::TabBarItem(const QString &title, const QIcon &image, QObject *parent)
    : QObject(parent), mTitle(title), mImage(image)
{
}

void TabBarItem::setTitle(const QString &title)
{
    // Qt treats null and empty strings as equal, so isNull is compared separately and a switch
    // between them still signals.
    if (title == mTitle && title.isNull() == mTitle.isNull())
        return;
    mTitle = title;
    Q_EMIT changed();
}

void TabBarItem::setImage(const QIcon &image)
{
    mImage = image;
    Q_EMIT changed();
}

void TabBarItem::setSelectedImage(const QIcon &image)
{
    mSelectedImage = image;
    Q_EMIT changed();
}

void TabBarItem::setImages(const QIcon &selected, const QIcon &normal)
{
    // Both are stored before one signal, so listeners don't see a mixed pair.
    mSelectedImage = selected;
    mImage = normal;
    Q_EMIT changed();
}

void TabBarItem::setTitleColor(const QColor &color, bool selected)
{
    (selected ? mSelectedColor : mNormalColor) = color;
    Q_EMIT changed();
}

} // namespace platform
