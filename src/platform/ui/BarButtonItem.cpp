/*
 * Holds what one bar item shows and does. The setters here store the new value first and then emit
 * changed(), so a bar that rebuilds its button in answer reads current values; a tap comes back
 * through trigger().
 */
#include "platform/ui/BarButtonItem.h"

namespace platform {

BarButtonItem::BarButtonItem(Kind kind, QObject *parent) : QObject(parent), mKind(kind) {}

BarButtonItem::BarButtonItem(const QString &title, std::function<void()> action, QObject *parent)
    : QObject(parent), mTitle(title), mAction(std::move(action))
{
}

BarButtonItem::BarButtonItem(const QIcon &icon, std::function<void()> action, QObject *parent)
    : QObject(parent), mIcon(icon), mAction(std::move(action))
{
}

BarButtonItem::BarButtonItem(QWidget *customView, QObject *parent) : QObject(parent), mCustomView(customView) {}

BarButtonItem::~BarButtonItem()
{
    // A view already deleted elsewhere has cleared the QPointer, and deleting null does nothing.
    delete mCustomView;
}

BarButtonItem *BarButtonItem::flexibleSpace(QObject *parent)
{
    return new BarButtonItem(Kind::FlexibleSpace, parent);
}

BarButtonItem *BarButtonItem::fixedSpace(int width, QObject *parent)
{
    auto *item = new BarButtonItem(Kind::FixedSpace, parent);
    item->mWidth = width;
    return item;
}

void BarButtonItem::setTitle(const QString &title)
{
    // QString's == takes a null and an empty title as equal, so going from null to "" needs the
    // second test to count as a change.
    if (title == mTitle && title.isNull() == mTitle.isNull())
        return;
    mTitle = title;
    Q_EMIT changed();
}

void BarButtonItem::setIcon(const QIcon &icon)
{
    mIcon = icon;
    Q_EMIT changed();
}

void BarButtonItem::setCustomView(QWidget *view)
{
    // Setting the same view again must stop here, or the delete below would destroy the view about
    // to be stored.
    if (view == mCustomView)
        return;
    delete mCustomView;
    mCustomView = view;
    Q_EMIT changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    if (mCustomView)
        mCustomView->setEnabled(enabled);
    Q_EMIT changed();
}

void BarButtonItem::setWidth(int width)
{
    if (width == mWidth)
        return;
    mWidth = width;
    Q_EMIT changed();
}

void BarButtonItem::trigger()
{
    if (!mEnabled || !mAction)
        return;
    // The copy keeps the callable alive while it runs, even if it calls setAction() or deletes
    // this item.
    auto action = mAction;
    action();
}

} // namespace platform
