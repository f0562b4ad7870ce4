/*
 * Paints equal-width tabs directly onto one widget and turns a press and release on the same tab
 * into tabTapped. Drawing and hit testing both go through tabRect, so they agree on where a tab
 * lies. Items are held by guarded pointers, and their changed signal repaints the bar. A tap
 * leaves mSelected alone; it moves through setSelectedIndex.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

TabBar::TabBar(QWidget *parent)
    : QWidget(parent), mBarTint(247, 247, 247), mSelectedTint(View::tintColor()), mUnselectedTint(146, 146, 146)
{
    // Qt no longer clears the background first, so the fillRect that opens paintEvent has to cover
    // the full bar.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(375, kHeight);
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> items;
    for (const QPointer<TabBarItem> &item : mItems) {
        // A null or destroyed item is left out here but keeps its slot in mItems, so a position in
        // this list can be lower than the tab's index.
        if (item)
            items.append(item);
    }
    return items;
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Without this, dropped items would go on repainting the bar, and an item present in both
    // lists would be connected twice.
    for (const QPointer<TabBarItem> &item : std::as_const(mItems)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    mItems.clear();
    for (TabBarItem *item : items) {
        mItems.append(item);
        if (item)
            connect(item, &TabBarItem::changed, this, qOverload<>(&QWidget::update));
    }
    update();
}

void TabBar::setSelectedIndex(int index)
{
    if (index == mSelected)
        return;
    mSelected = index;
    update();
}

void TabBar::setBarTintColor(const QColor &color)
{
    mBarTint = color;
    update();
}

void TabBar::setSelectedTintColor(const QColor &color)
{
    mSelectedTint = color;
    update();
}

void TabBar::setUnselectedTintColor(const QColor &color)
{
    mUnselectedTint = color;
    update();
}

void TabBar::setShadowHidden(bool hidden)
{
    mShadowHidden = hidden;
    update();
}

QRect TabBar::tabRect(int index) const
{
    const int n = int(mItems.size());
    if (index < 0 || index >= n)
        return {};
    // Both edges use the same formula, so neighbours meet without a gap: 375 over four tabs gives
    // edges 0, 93, 187, 281 and 375.
    const int x0 = width() * index / n;
    const int x1 = width() * (index + 1) / n;
    return QRect(x0, 0, x1 - x0, height());
}

int TabBar::tabAt(const QPoint &point) const
{
    for (int i = 0; i < mItems.size(); ++i) {
        if (tabRect(i).contains(point))
            return i;
    }
    return -1;
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), mBarTint.isValid() ? mBarTint : QColor(247, 247, 247));
    if (!mShadowHidden)
        painter.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 76));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(View::systemFont(10));
    for (int i = 0; i < mItems.size(); ++i) {
        TabBarItem *item = mItems[i];
        if (!item)
            continue;
        const bool selected = i == mSelected;
        const QRect r = tabRect(i);
        const QIcon icon = selected && !item->selectedImage().isNull() ? item->selectedImage() : item->image();
        const bool hasTitle = !item->title().isEmpty();
        const QSize iconSize(30, 30);
        const int iconTop = hasTitle ? r.top() + 4 : r.top() + (r.height() - iconSize.height()) / 2;
        if (!icon.isNull()) {
            // The centre of an even width rounds down, which the +1 makes up for: a 94-wide tab at
            // 0 has centre 46, so the icon starts at 32 and leaves 32 on both sides.
            const QRect iconRect(r.center().x() - iconSize.width() / 2 + 1, iconTop, iconSize.width(),
                                 iconSize.height());
            icon.paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, selected ? QIcon::On : QIcon::Off);
        }
        if (hasTitle) {
            const std::optional<QColor> own = item->titleColor(selected);
            painter.setPen(own ? *own : (selected ? mSelectedTint : mUnselectedTint));
            // Without an icon the title is centred in the full tab; with one it gets a 14-high
            // strip near the bottom.
            const QRect textRect(r.left(), icon.isNull() ? r.top() : r.bottom() - 15, r.width(),
                                 icon.isNull() ? r.height() : 14);
            painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(item->title(), Qt::ElideRight, r.width() - 4));
        }
    }
}

void TabBar::mousePressEvent(QMouseEvent *event)
{
    // Another button stores -1, which no valid tab index can match on release.
    mPressed = event->button() == Qt::LeftButton ? tabAt(event->position().toPoint()) : -1;
    event->accept();
}

void TabBar::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    const bool tapped = event->button() == Qt::LeftButton && index >= 0 && index == mPressed;
    mPressed = -1;
    event->accept();
    if (tapped)
        Q_EMIT tabTapped(index);
}

} // namespace platform
