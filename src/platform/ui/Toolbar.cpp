/*
 * Keeps a list of items and turns it into a row of child widgets. setItems(), a tint change and an
 * item's changed or destroyed signal lead to rebuild(), which drops the current views, makes or
 * borrows new ones and ends in relayout(). A resize only runs relayout(), which works from the
 * mShown entries that rebuild() left. Pointers from viewForItem() are therefore good only until
 * the next rebuild.
 */
#include "platform/ui/Toolbar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <QPainter>
#include <QToolButton>

namespace platform {

Toolbar::Toolbar(QWidget *parent) : QWidget(parent), mBarTint(247, 247, 247), mTint(View::tintColor())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(375, kHeight);
}

Toolbar::~Toolbar()
{
    clearViews();
}

QList<BarButtonItem *> Toolbar::items() const
{
    QList<BarButtonItem *> items;
    for (const QPointer<BarButtonItem> &item : mItems) {
        if (item)
            items.append(item);
    }
    return items;
}

void Toolbar::setItems(const QList<BarButtonItem *> &items)
{
    // Old connections go first: an item in both lists would otherwise be connected twice, and a
    // dropped one would still cause rebuilds.
    for (const QPointer<BarButtonItem> &item : std::as_const(mItems)) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    mItems.clear();
    for (BarButtonItem *item : items) {
        if (!item)
            continue;
        mItems.append(item);
        connect(item, &BarButtonItem::changed, this, &Toolbar::rebuild);
        // QPointers to the item are already null when destroyed is emitted, so the rebuild skips
        // it.
        connect(item, &QObject::destroyed, this, &Toolbar::rebuild);
    }
    rebuild();
}

void Toolbar::setBarTintColor(const QColor &color)
{
    mBarTint = color;
    update();
}

void Toolbar::setTintColor(const QColor &color)
{
    mTint = color;
    // Buttons get the tint in their palette when they are made, so a repaint alone would not
    // change it.
    rebuild();
}

QWidget *Toolbar::viewForItem(const BarButtonItem *item) const
{
    for (const Shown &shown : mShown) {
        if (shown.item == item)
            return shown.view;
    }
    return nullptr;
}

void Toolbar::clearViews()
{
    for (const Shown &shown : std::as_const(mShown)) {
        if (!shown.view)
            continue;
        // Borrowed custom views are handed back, not deleted. Made buttons are deleted later
        // because a rebuild can start inside a button's own click, when its item changes in
        // response.
        if (shown.borrowed) {
            View::giveBack(shown.view, this);
        } else {
            shown.view->hide();
            shown.view->deleteLater();
        }
    }
    mShown.clear();
}

void Toolbar::rebuild()
{
    clearViews();
    for (const QPointer<BarButtonItem> &item : std::as_const(mItems)) {
        if (!item)
            continue;
        // Spaces get an entry too, with a null view, so that relayout() can count their width in
        // order.
        Shown shown{item, nullptr, false};
        if (item->kind() == BarButtonItem::Kind::Plain) {
            if (QWidget *custom = item->customView()) {
                View::lendTo(custom, this);
                custom->show();
                shown.view = custom;
                shown.borrowed = true;
            } else {
                auto *button = new QToolButton(this);
                button->setAutoRaise(true);
                button->setFont(View::systemFont(17));
                QPalette p = button->palette();
                p.setColor(QPalette::ButtonText, mTint);
                button->setPalette(p);
                if (!item->icon().isNull()) {
                    button->setIcon(item->icon());
                    button->setIconSize(QSize(24, 24));
                } else {
                    button->setText(item->title());
                }
                button->setEnabled(item->isEnabled());
                // The click handler holds a guarded pointer, as the item is not owned and may be
                // gone by then.
                QPointer<BarButtonItem> guard(item);
                connect(button, &QToolButton::clicked, this, [guard]() {
                    if (guard)
                        guard->trigger();
                });
                button->show();
                shown.view = button;
            }
        }
        mShown.append(shown);
    }
    relayout();
}

void Toolbar::relayout()
{
    // The first pass measures, the second places. For example, at width 375 with a flexible space
    // between two 50-wide views, fixed is 100, gaps 16 and room 375 - 16 - 100 - 16 = 243. The
    // views land at x = 8 and x = 317, the second ending at 367, one margin from the edge.
    const int margin = 8;
    int fixed = 0;
    int flexible = 0;
    QList<int> widths;
    for (const Shown &shown : std::as_const(mShown)) {
        int w = 0;
        if (shown.item && shown.item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            ++flexible;
        } else if (shown.item && shown.item->kind() == BarButtonItem::Kind::FixedSpace) {
            w = shown.item->width();
        } else if (shown.view) {
            w = shown.borrowed ? shown.view->width() : qMax(30, shown.view->sizeHint().width());
        }
        widths.append(w);
        fixed += w;
    }
    const int spacing = 8;
    const int gaps = qMax(0, int(mShown.size()) - 1) * spacing;
    // When the views don't fit, room is 0 and they run on past the right edge.
    const int room = qMax(0, width() - 2 * margin - fixed - gaps);
    // Integer division: a room of 243 for two spaces gives 121 each, leaving one pixel at the
    // right.
    const int share = flexible > 0 ? room / flexible : 0;
    int x = margin;
    for (int i = 0; i < mShown.size(); ++i) {
        const Shown &shown = mShown[i];
        if (shown.item && shown.item->kind() == BarButtonItem::Kind::FlexibleSpace) {
            x += share + spacing;
            continue;
        }
        if (shown.view) {
            const int h = shown.borrowed ? qMin(kHeight, shown.view->height())
                                         : qMin(kHeight, qMax(30, shown.view->sizeHint().height()));
            shown.view->setGeometry(x, (height() - h) / 2, widths[i], h);
        }
        x += widths[i] + spacing;
    }
}

void Toolbar::paintEvent(QPaintEvent *)
{
    // WA_OpaquePaintEvent means Qt doesn't clear the background first, so the fill has to cover
    // the whole rect.
    QPainter painter(this);
    painter.fillRect(rect(), mBarTint.isValid() ? mBarTint : QColor(247, 247, 247));
    painter.fillRect(QRect(0, 0, width(), 1), QColor(0, 0, 0, 76));
}

void Toolbar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

} // namespace platform
