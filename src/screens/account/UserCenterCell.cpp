#include "screens/account/UserCenterCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"

UserCenterCell::UserCenterCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    mTitle = new platform::Label(contentView());
    mTitle->setFont(platform::View::systemFont(15));
    mMessage = new platform::Label(contentView());
    mMessage->setAlignment(Qt::AlignCenter);
    mMessage->setStyleSheet(QStringLiteral("QLabel { border-radius: 10px; background: #e2231a; color: white; }"));
    updateBackground();
    layoutSubviews();
}

void UserCenterCell::updateBackground()
{
    platform::View::setBackgroundColor(this, Settings::defaultSetting()->backgroundColor());
    AccountViews::setTextColor(mTitle, Settings::defaultSetting()->frontColor());
}

void UserCenterCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!mTitle)
        return;
    const int h = contentView()->height();
    mTitle->setGeometry(12, 0, contentView()->width() - 70, h);
    mMessage->setGeometry(contentView()->width() - 52, (h - 20) / 2, 40, 20);
}
