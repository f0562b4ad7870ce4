#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QAbstractButton;
class QWidget;
class VTTableViewCell;

namespace platform {
class TableView;
struct IndexPath;
}

// Small view helpers the account screens share.
namespace AccountViews {

// The widget's text in `color`.
void setTextColor(QWidget *widget, const QColor &color);
// A flat button filled with `background`, its title in `title`
// ("RRGGBBAA" texts).
void setButtonColors(QAbstractButton *button, const QString &background, const QString &title);
// The account's action buttons (log in, log out, delete the account): a
// yellow button by day, a dark brown one at night, its title readable on
// it in both.
void setActionButtonColors(QAbstractButton *button);
// Runs `layout` now and each time the widget's size changes; ends with the
// widget.
void onResize(QWidget *widget, std::function<void()> layout);

// The desktop's form of a row's swipe-to-delete: the row's context menu
// offers "删除", and the Delete key deletes the selected row, for the rows
// `canEdit` allows.
void installRowDelete(platform::TableView *table, std::function<bool(const platform::IndexPath &)> canEdit,
                      std::function<void(const platform::IndexPath &)> commit);

// A plain text row of an editor's list: a reused cell of `identifier` (or
// a new one) showing `text` in the theme's text colour.
VTTableViewCell *textCell(platform::TableView *table, const QString &identifier, const QString &text);

} // namespace AccountViews
