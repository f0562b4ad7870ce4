#include "screens/account/ButtonCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"

const QString ButtonCell::kReuseIdentifier = QStringLiteral("ButtonCell");

ButtonCell::ButtonCell(const QString &reuseIdentifier, QWidget *parent)
    : StyleGroupCell(Style::Default, reuseIdentifier, parent)
{
    mTitleLabel = new platform::Label(contentView());
    mTitleLabel->setObjectName(QStringLiteral("titleLabel"));
    mTitleLabel->setFont(platform::View::systemFont(15));
    mValueLabel = new platform::Label(contentView());
    mValueLabel->setObjectName(QStringLiteral("valueLabel"));
    mValueLabel->setFont(platform::View::systemFont(14));
    mValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    refresh();
    layoutSubviews();
}

void ButtonCell::refresh()
{
    const QColor color = Settings::defaultSetting()->frontColor();
    AccountViews::setTextColor(mTitleLabel, color);
    AccountViews::setTextColor(mValueLabel, color);
}

void ButtonCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    if (!mTitleLabel)
        return;
    const int h = contentView()->height();
    const int x = qRound(xOffset()) + 12;
    const int titleWidth = 110;
    mTitleLabel->setGeometry(x, 0, titleWidth, h);
    mValueLabel->setGeometry(x + titleWidth, 0, qMax(0, contentView()->width() - 2 * x - titleWidth), h);
}
