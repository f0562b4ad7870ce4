#pragma once

#include "screens/account/SettingViewController.h"

// The settings screen as the reader opens it: the user centre shows the
// login centre's account as a poster of this site.
class SettingViewController_iPhone : public SettingViewController
{
    Q_OBJECT

public:
    explicit SettingViewController_iPhone(QObject *parent = nullptr);

    // The logged-in account as a poster; null when nobody is logged in.
    BBSAuthorPtr getCurrentAuthor() override;
};
