#include "screens/account/FavorViewController_iPhone.h"

FavorViewController_iPhone::FavorViewController_iPhone(QObject *parent) : FavorViewController(parent) {}

QStringList FavorViewController_iPhone::topSectionScrollViewItems()
{
    return {QStringLiteral("历史记录"), QStringLiteral("我的收藏")};
}
