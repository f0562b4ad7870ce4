#include "screens/account/SettingViewController_iPhone.h"

#include "forum/parsers/dravikBBSAuthor.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"

SettingViewController_iPhone::SettingViewController_iPhone(QObject *parent) : SettingViewController(parent) {}

BBSAuthorPtr SettingViewController_iPhone::getCurrentAuthor()
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    BBSUser *account = center->currentUser();
    if (!center->isLogined() || !account)
        return {};
    auto author = BBSAuthorPtr(new dravikBBSAuthor);
    author->setAuthor_name(account->name());
    author->setAuthor_id(account->userid().isEmpty() ? account->getUID() : account->userid());
    author->setAuthor_login(true);
    return author;
}
