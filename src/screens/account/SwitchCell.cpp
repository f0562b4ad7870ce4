#include "screens/account/SwitchCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"

#include <QCheckBox>
#include <QLabel>

const QString SwitchCell::kReuseIdentifier = QStringLiteral("SwitchCell");

SwitchCell::SwitchCell(const QString &reuseIdentifier, QWidget *parent)
    : StyleGroupCell(Style::Default, reuseIdentifier, parent)
{
    mTitleLabel = new QLabel(contentView());
    mTitleLabel->setObjectName(QStringLiteral("titleLabel"));
    mTitleLabel->setFont(platform::View::systemFont(15));
    mSwitchBtn = new QCheckBox(contentView());
    mSwitchBtn->setObjectName(QStringLiteral("switchBtn"));
    mSwitchBtn->setStyleSheet(QStringLiteral(
        "QCheckBox::indicator { width: 44px; height: 24px; border-radius: 12px; background: #d0d0d0; }"
        "QCheckBox::indicator:checked { background: #4cd964; }"));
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
    mSwitchBtn->setGeometry(contentView()->width() - x - 50, (h - 28) / 2, 50, 28);
}
