/*
 * Holds what a navigation bar shows for one screen and emits changed() after each real change of a
 * title, title view or flag, and after each setting of a button list. Objects that arrive without
 * a parent are taken over; others stay with their owner. Guarded pointers let either kind be
 * deleted elsewhere.
 */
#include "platform/ui/NavigationItem.h"

#include "platform/ui/BarButtonItem.h"

namespace platform {

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    // The title view may have been given another parent since, so ownership goes by the flag. If
    // it is already gone the pointer is null and delete does nothing. Adopted buttons are deleted
    // as QObject children.
    if (mOwnsTitleView)
        delete mTitleView;
}

void NavigationItem::setTitle(const QString &title)
{
    // QString compares null and empty as equal, so the null test makes a step from one to the
    // other count as a change.
    if (title == mTitle && title.isNull() == mTitle.isNull())
        return;
    mTitle = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    if (view == mTitleView)
        return;
    if (mOwnsTitleView && mTitleView) {
        mTitleView->hide();
        // Deletion waits for the event loop, so the view can be replaced from one of its own
        // handlers; hiding it makes it vanish at once.
        mTitleView->deleteLater();
    }
    mTitleView = view;
    mOwnsTitleView = view && !view->parent();
    Q_EMIT changed();
}

void NavigationItem::adopt(BarButtonItem *item)
{
    if (item && !item->parent())
        item->setParent(this);
}

void NavigationItem::release(const QList<QPointer<BarButtonItem>> &old, const QList<BarButtonItem *> &keep)
{
    for (const QPointer<BarButtonItem> &item : old) {
        // Only items this object is parent of are deleted, and an item that is also in the new
        // list survives.
        if (item && item->parent() == this && !keep.contains(item.data()))
            item->deleteLater();
    }
}

// The new items are in place before the old ones are released and changed() is emitted, so a
// listener reads the new list. Null entries are skipped.
void NavigationItem::replace(QList<QPointer<BarButtonItem>> &slot, const QList<BarButtonItem *> &items)
{
    const QList<QPointer<BarButtonItem>> old = slot;
    slot.clear();
    for (BarButtonItem *item : items) {
        if (!item)
            continue;
        adopt(item);
        slot.append(item);
    }
    release(old, items);
    Q_EMIT changed();
}

QList<BarButtonItem *> NavigationItem::leftBarButtonItems() const
{
    QList<BarButtonItem *> items;
    // Items deleted elsewhere are left out, so the result can be shorter than the list that was
    // set.
    for (const QPointer<BarButtonItem> &item : mLeft) {
        if (item)
            items.append(item);
    }
    return items;
}

QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const
{
    QList<BarButtonItem *> items;
    for (const QPointer<BarButtonItem> &item : mRight) {
        if (item)
            items.append(item);
    }
    return items;
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    replace(mLeft, item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items)
{
    replace(mLeft, items);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    replace(mRight, item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    replace(mRight, items);
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    if (hides == mHidesBackButton)
        return;
    mHidesBackButton = hides;
    Q_EMIT changed();
}

void NavigationItem::setBackButtonTitle(const QString &title)
{
    // Null and empty differ here: null falls back to the item's title, so a change between them
    // must be reported.
    if (title == mBackButtonTitle && title.isNull() == mBackButtonTitle.isNull())
        return;
    mBackButtonTitle = title;
    Q_EMIT changed();
}

} // namespace platform
