/*
 * Moves and resizes child widgets when their parent changes size, following a mask kept as a
 * property on each child. One Watcher per parent remembers the last size it handled and shares the
 * difference out along each axis. It runs on the parent's events and also on direct calls to
 * apply(), because a hidden widget's resize event comes late. A ParentFollower on each masked
 * child sees to it that a new parent gets a watcher too. Both helpers are QObject children of the
 * widget they serve and go with it.
 */
#include "platform/ui/Autoresizing.h"

#include <QEvent>
#include <QWidget>

namespace platform {

namespace {

const char *const kMaskProperty = "platform.autoresizingMask";
const char *const kWatcherName = "platform.AutoresizingWatcher";

// Shares `delta` among the flexible parts of one axis.
void share(int delta, bool flexLead, bool flexSize, bool flexTrail, int &lead, int &size, int &trail)
{
    if (delta == 0 || (!flexLead && !flexSize && !flexTrail))
        return;
    // Shares go by present length, with negative lengths counted as 0. A delta of 10 over a
    // flexible lead of 30 and size of 70 gives 3 and 7.
    const double a = flexLead ? qMax(0, lead) : 0;
    const double b = flexSize ? qMax(0, size) : 0;
    const double c = flexTrail ? qMax(0, trail) : 0;
    const double total = a + b + c;
    const int parts = int(flexLead) + int(flexSize) + int(flexTrail);
    auto portion = [&](bool flex, double len) {
        if (!flex)
            return 0.0;
        // When all flexible parts have length 0 there is no proportion to follow, so they share
        // equally: 10 over two parts is 5 each.
        return total > 0 ? delta * len / total : double(delta) / parts;
    };
    const int dLead = qRound(portion(flexLead, a));
    const int dSize = qRound(portion(flexSize, b));
    lead += dLead;
    size += dSize;
    // The rest goes here, so the three changes always add up to delta despite rounding: 10 over
    // three equal parts gives 3, 3 and 4.
    trail += delta - dLead - dSize;
}

// Watches one parent's size and moves its masked children. The size is
// remembered here because a hidden widget gets its resize event late, and
// without the old size, when it is shown.
class Watcher : public QObject
{
public:
    explicit Watcher(QWidget *parent) : QObject(parent), mLastSize(parent->size())
    {
        setObjectName(QString::fromLatin1(kWatcherName));
        parent->installEventFilter(this);
    }

    void adjust()
    {
        auto *owner = static_cast<QWidget *>(parent());
        const QSize oldSize = mLastSize;
        const QSize newSize = owner->size();
        // Stored before any child moves, so an adjust() reached again from the loop sees equal
        // sizes and returns.
        mLastSize = newSize;
        if (oldSize == newSize)
            return;
        const auto children = owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            const Autoresizing::Mask m = Autoresizing::mask(child);
            if (m == Autoresizing::None)
                continue;
            const QRect r = child->geometry();
            // The right margin is measured against the old width. When a parent grows from 100 to
            // 200, a child at x 10 with width 80 has a right margin of 10; if only its width is
            // flexible, it becomes 180.
            int left = r.x(), width = r.width(), right = oldSize.width() - r.x() - r.width();
            int top = r.y(), height = r.height(), bottom = oldSize.height() - r.y() - r.height();
            share(newSize.width() - oldSize.width(), m & Autoresizing::FlexibleLeftMargin,
                  m & Autoresizing::FlexibleWidth, m & Autoresizing::FlexibleRightMargin, left, width, right);
            share(newSize.height() - oldSize.height(), m & Autoresizing::FlexibleTopMargin,
                  m & Autoresizing::FlexibleHeight, m & Autoresizing::FlexibleBottomMargin, top, height, bottom);
            child->setGeometry(left, top, qMax(0, width), qMax(0, height));
            // Carries the change down at once, since a hidden child would get its own resize event
            // only when shown.
            Autoresizing::apply(child);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A new child is framed against the present size: bring the others
        // up to it first.
        if ((event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) && watched == parent())
            adjust();
        // The event is only observed; returning true would keep it from the widget.
        return false;
    }

private:
    QSize mLastSize;
};

Watcher *watcherOf(QWidget *parent)
{
    if (!parent)
        return nullptr;
    // Watcher has no Q_OBJECT, so it is found by object name and then cast. No other direct child
    // of a watched widget may bear that name.
    return static_cast<Watcher *>(
        parent->findChild<QObject *>(QString::fromLatin1(kWatcherName), Qt::FindDirectChildrenOnly));
}

void ensureWatcher(QWidget *parent)
{
    if (!parent || watcherOf(parent))
        return;
    new Watcher(parent);
}

// Follows a masked widget to new parents.
class ParentFollower : public QObject
{
public:
    explicit ParentFollower(QWidget *child) : QObject(child) { child->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // ParentChange comes after the move, so parentWidget() is already the new parent. The old
        // parent's watcher looks only at direct children and so lets this one go.
        if (event->type() == QEvent::ParentChange && watched == parent())
            ensureWatcher(static_cast<QWidget *>(parent())->parentWidget());
        return false;
    }
};

} // namespace

void Autoresizing::setMask(QWidget *child, Mask mask)
{
    if (!child)
        return;
    // Read before the property is set: a valid value means a ParentFollower exists already, and a
    // second one is not added. A mask of None still counts as set.
    const bool had = child->property(kMaskProperty).isValid();
    // The siblings first catch up with the parent's present size, against
    // which the caller framed this child.
    if (Watcher *watcher = watcherOf(child->parentWidget()))
        watcher->adjust();
    child->setProperty(kMaskProperty, int(mask));
    if (!had)
        new ParentFollower(child);
    ensureWatcher(child->parentWidget());
}

void Autoresizing::apply(QWidget *parent)
{
    if (Watcher *watcher = watcherOf(parent))
        watcher->adjust();
}

void Autoresizing::setFrame(QWidget *widget, const QRect &frame)
{
    if (!widget)
        return;
    widget->setGeometry(frame);
    // Does nothing more if the resize event has already been handled; otherwise it moves the
    // children now.
    apply(widget);
}

Autoresizing::Mask Autoresizing::mask(const QWidget *child)
{
    if (!child)
        return None;
    // A child that never got a mask has an invalid property, which toInt() turns into 0.
    return Mask(child->property(kMaskProperty).toInt());
}

} // namespace platform
