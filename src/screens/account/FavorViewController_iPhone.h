#pragma once

#include "screens/account/FavorViewController.h"

// The bookmarks screen with its two tabs, "历史记录" and "我的收藏".
class FavorViewController_iPhone : public FavorViewController
{
    Q_OBJECT

public:
    explicit FavorViewController_iPhone(QObject *parent = nullptr);

    QStringList topSectionScrollViewItems() override;
};
