#pragma once

#include <QLabel>

namespace platform {

// The one label of the screens. Its text is shown as it stands: Qt's label
// would guess that a text beginning like markup is markup, and a title such
// as "<h1>…" or "<img src=file:…>" from a page would then be drawn as a
// heading or a local picture. Every label is made here (or derives from this
// class), so no screen can forget it; a label that shows markup of our own
// says so where it is made, through markup().
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    explicit Label(const QString &text, QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // A label for rich text that this program writes itself, never text
    // from outside.
    static Label *markup(const QString &html, QWidget *parent = nullptr);

    // With Qt::ElideRight, a text longer than the label ends in "…" on the
    // last line that fits whole, never cut through a line or a glyph. The
    // text itself stays as it was set.
    Qt::TextElideMode elideMode() const { return mElideMode; }
    void setElideMode(Qt::TextElideMode mode);
    // The lines drawn for the current size and text (the elided form).
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;

    Qt::TextElideMode mElideMode = Qt::ElideNone;
};

} // namespace platform
