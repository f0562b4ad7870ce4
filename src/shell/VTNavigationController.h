#pragma once

#include "shell/VTModalNavigationController.h"

#include <QPointer>

// The themed navigation controller: the application's root and the wrapper
// of modally shown sub-screens. It repaints its bar whenever the settings'
// night mode or reading theme changes.
class VTNavigationController : public VTModalNavigationController
{
    Q_OBJECT
public:
    explicit VTNavigationController(platform::ViewController *root = nullptr, QObject *parent = nullptr);

    void loadView() override;
    void viewDidLoad() override;
    // Background, bar tint, title colour and font, no shadow line.
    void updateBackground();

    platform::StatusBar::Style preferredStatusBarStyle() const override;

    // The separator under the bar (only on the oldest look); may be null.
    QWidget *lineView() const { return mLineView; }

private:
    QPointer<QWidget> mLineView;
};
