#pragma once

#include <QColor>
#include <QPushButton>
#include <functional>

// A navigation-bar title button with a small arrow right of its title that
// points down (menuDown) or up and flips on every tap, before the caller's
// action runs.
class NavigtionTitleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit NavigtionTitleButton(QWidget *parent = nullptr);

    // A new button titled "  <text>     " (room for the arrow), in the
    // system font of 17 points, sized to fit. Without a colour the title is
    // grey 0.4 on a tablet and the platform's default on a phone. A tap
    // flips the arrow, then calls `action`. The caller owns the button.
    static NavigtionTitleButton *navigationTitleButtonWithString(const QString &text, const QColor &titleColor,
                                                                 bool status, std::function<void()> action);
    static NavigtionTitleButton *navigationTitleButtonWithString(const QString &text, bool status,
                                                                 std::function<void()> action);
    static NavigtionTitleButton *navigationTitleButtonWithString(const QString &text, std::function<void()> action);

    bool menuDown() const { return mMenuDown; }
    // Stores the state and redraws.
    void setMenuDown(bool down);
    // Flips menuDown.
    void toggerSection();

    void updateTitle(const QString &text);
    // On a tablet the colour, or grey 0.4 without one; on a phone the colour,
    // and nothing without one.
    void updateTitleColor(const QColor &color);
    QColor titleColor() const { return mTitleColor; }

    // The title with the room for the arrow.
    static QString paddedTitle(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTitleColor();

    bool mMenuDown = true;
    QColor mTitleColor;
};
