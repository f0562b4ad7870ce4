#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include <functional>

class QObject;
class QString;
class QWidget;

namespace platform {

// Small helpers for plain views.
namespace View {

// Fills the widget with `color`; an invalid or fully transparent colour
// makes it clear (its parent shows through).
void setBackgroundColor(QWidget *widget, const QColor &color);

// The colour set above; an invalid colour for a clear view.
QColor backgroundColor(const QWidget *widget);

// Sets one role of the widget's own palette to `color` in every colour
// group, as setting the changed palette would. A widget whose own palette
// already holds that colour for the role is left alone: Qt would resolve
// the whole palette against its parent's only to find nothing changed,
// which is most of the cost of filling a reused table cell again.
void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color);

// A bar shows a view that belongs elsewhere (a custom bar-button view, a
// title view) by moving it in; lendTo remembers where it lived, and
// giveBack hides it and puts it back there (or leaves it parentless).
void lendTo(QWidget *view, QWidget *host);
void giveBack(QWidget *view, QWidget *host);

// Runs `call` on the turn after the window holding `widget` has next been
// painted (for work that should wait until what is pending shows): the
// window's next update or expose, whichever comes first. A widget that is
// not on screen paints nothing, so its call runs on the next turn. The call
// is dropped when the widget or `owner` goes first.
void afterNextPaint(QWidget *widget, QObject *owner, std::function<void()> call);

// Gives a text field the colours of its text and of its hint: the hint
// (placeholder) a quarter of the way from the text's colour to the field's
// background, lighter than the text yet readable on the field.
void setTextFieldColors(QWidget *field, const QColor &text, const QColor &background);

// A tool tip that shows `text` as it stands: Qt takes a tool tip that looks
// like markup for markup, as it does a label's text. Empty: none.
void setPlainToolTip(QWidget *widget, const QString &text);

// The system font at `points` (a point is a logical pixel).
QFont systemFont(qreal points, bool bold = false);

// The platform's standard colours.
QColor tintColor();          // buttons and selected tabs: 0, 122, 255
QColor selectionColor();     // a highlighted row: 217, 217, 217
QColor separatorColor();     // row separators: 200, 199, 204

} // namespace View

} // namespace platform
