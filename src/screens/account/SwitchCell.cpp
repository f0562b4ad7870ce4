#include "screens/account/SwitchCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"

const QString SwitchCell::kReuseIdentifier = QStringLiteral("SwitchCell");

SwitchCell::SwitchCell(const QString &reuseIdentifier, QWidget *parent)
    : StyleGroupCell(Style::Default, reuseIdentifier, parent)
{
    mTitleLabel = new platform::Label(contentView());
    mTitleLabel->setObjectName(QStringLiteral("titleLabel"));
    mTitleLabel->setFont(platform::View::systemFont(15));
    mSwitchBtn = new platform::Switch(contentView());
    mSwitchBtn->setObjectName(QStringLiteral("switchBtn"));
    setSelectionStyle(SelectionStyle::None);
    refresh();
    layoutSubviews();
}

void SwitchCell::refresh()
{
    AccountViews::setTextColor(mTitleLabel, Settings::defaultSetting()->frontColor());
}

void SwitchCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    if (!mTitleLabel)
        return;
    const int h = contentView()->height();
    const int x = qRound(xOffset()) + 12;
    mTitleLabel->setGeometry(x, 0, contentView()->width() - 2 * x - 60, h);
    const QSize size = mSwitchBtn->sizeHint();
    mSwitchBtn->setGeometry(contentView()->width() - x - size.width(), (h - size.height()) / 2, size.width(),
                            size.height());
}
