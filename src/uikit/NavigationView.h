#pragma once

#include <QWidget>

namespace platform {
class NavigationBar;
}

// The themed background of a custom top bar: the settings' background
// colour with a hairline in the navigation line colour along its bottom.
// Reads the palette whenever it draws.
class NavigationView : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationView(QWidget *parent = nullptr);

    // Gives a navigation controller's bar the look of the settings (its
    // background, title colour and font, no shadow), as this view has it.
    static void applyLook(platform::NavigationBar *bar);

protected:
    void paintEvent(QPaintEvent *event) override;
};
