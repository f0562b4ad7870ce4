#pragma once

#include "platform/ui/ViewController.h"

// The root of a tab whose screen the application does not have yet: an empty
// page in the reader's theme under the tab's title.
class EmptyTabViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit EmptyTabViewController(const QString &title, QObject *parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void updateBackground();
};
