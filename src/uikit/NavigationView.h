#pragma once

#include <QWidget>

// The themed background of a custom top bar: the settings' background
// colour with a hairline in the navigation line colour along its bottom.
// Reads the palette whenever it draws.
class NavigationView : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
