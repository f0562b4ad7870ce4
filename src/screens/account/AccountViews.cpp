/*
 * Gives the account screens shared colouring, resize-driven layout, row deletion and text cells.
 * The two behaviours that must last, layout on resize and deletion by menu or key, are event
 * filters parented to the widget they watch, so callers install them once and have nothing to
 * remove. The colour helpers apply the values current at the time of the call, so a screen has to
 * call them again when the look changes.
 */
#include "screens/account/AccountViews.h"

#include "forum/model/Settings.h"
#include "foundation/UIColorEx.h"

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"
#include "uikit/VTTableViewCell.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QEvent>
#include <QPalette>
#include <QWidget>

namespace {

// Being a child of the watched widget, the watcher is destroyed with it, so `layout` may use that
// widget without checking that it still exists.
class ResizeWatcher : public QObject
{
public:
    ResizeWatcher(QWidget *widget, std::function<void()> layout) : QObject(widget), mLayout(std::move(layout)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            mLayout();
        // The resize is only observed; returning false lets the widget handle it as usual.
        return false;
    }

private:
    std::function<void()> mLayout;
};

// Turns a context menu request or the Delete key into a call of `commit`, after asking `canEdit`
// about the row. The plain table pointer stays valid because the table is the filter's parent.
class RowDeleteFilter : public QObject
{
public:
    RowDeleteFilter(platform::TableView *table, std::function<bool(const platform::IndexPath &)> canEdit,
                    std::function<void(const platform::IndexPath &)> commit)
        : QObject(table), mTable(table), mCanEdit(std::move(canEdit)), mCommit(std::move(commit))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ContextMenu) {
            auto *menuEvent = static_cast<QContextMenuEvent *>(event);
            // The event position counts from the table's visible corner, so the scroll offset is
            // added: a click at y 30 with the content scrolled by 200 looks up the row at y 230.
            const QPointF content = QPointF(menuEvent->pos()) + mTable->contentOffset();
            const std::optional<platform::IndexPath> path = mTable->indexPathForRow(content);
            if (!path || !mCanEdit(*path))
                return false;
            QMenu menu(mTable);
            QAction *remove = menu.addAction(QStringLiteral("删除"));
            // exec() blocks until the menu closes and returns null when it is dismissed, which
            // matches no action, so the row stays.
            if (menu.exec(menuEvent->globalPos()) == remove)
                mCommit(*path);
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            const std::optional<platform::IndexPath> path = mTable->indexPathForSelectedRow();
            if (path && mCanEdit(*path)) {
                mCommit(*path);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    platform::TableView *mTable;
    std::function<bool(const platform::IndexPath &)> mCanEdit;
    std::function<void(const platform::IndexPath &)> mCommit;
};

} // namespace

namespace AccountViews {

void setTextColor(QWidget *widget, const QColor &color)
{
    if (!widget)
        return;
    // Labels draw with WindowText, entry fields with Text and buttons with ButtonText, so setting
    // all three serves each of these widgets.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void setButtonColors(QAbstractButton *button, const QString &background, const QString &title)
{
    if (!button)
        return;
    const QColor fill = UIColorEx::vt_colorWithString(background);
    const QColor text = UIColorEx::vt_colorWithString(title);
    // HexArgb writes alpha first, the order Qt style sheets expect in eight-digit colours:
    // "FFE25AFF" becomes #ffffe25a.
    button->setStyleSheet(QStringLiteral("QAbstractButton { background: %1; color: %2; border: none; "
                                         "border-radius: 4px; font-size: 16px; }")
                              .arg(fill.name(QColor::HexArgb), text.name(QColor::HexArgb)));
}

void setActionButtonColors(QAbstractButton *button)
{
    const bool night = Settings::defaultSetting()->night();
    setButtonColors(button, night ? QStringLiteral("251D16FF") : QStringLiteral("FFE25AFF"),
                    night ? QStringLiteral("B08D47FF") : QStringLiteral("784E2CFF"));
}

void onResize(QWidget *widget, std::function<void()> layout)
{
    if (!widget)
        return;
    // Must run before the move below, after which the local function can no longer be relied on to
    // hold the callable.
    layout();
    widget->installEventFilter(new ResizeWatcher(widget, std::move(layout)));
}

void installRowDelete(platform::TableView *table, std::function<bool(const platform::IndexPath &)> canEdit,
                      std::function<void(const platform::IndexPath &)> commit)
{
    if (table)
        table->installEventFilter(new RowDeleteFilter(table, std::move(canEdit), std::move(commit)));
}

VTTableViewCell *textCell(platform::TableView *table, const QString &identifier, const QString &text)
{
    auto *cell = qobject_cast<VTTableViewCell *>(table->dequeueReusableCell(identifier));
    if (cell)
        cell->textLabel()->clear();
    else
        cell = new VTTableViewCell(platform::TableViewCell::Style::Default, identifier);
    // Set for reused cells too, as the theme may have changed since the cell was last shown.
    setTextColor(cell->textLabel(), Settings::defaultSetting()->frontColor());
    cell->textLabel()->setText(text);
    return cell;
}

} // namespace AccountViews
