#pragma once

#include <QWidget>

// The themed background of a custom bottom bar: the settings' background
// colour with a hairline in the navigation line colour along its top.
// Reads the palette whenever it draws.
class ToolBarView : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBarView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
