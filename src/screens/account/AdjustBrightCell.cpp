#include "screens/account/AdjustBrightCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"

#include <QSignalBlocker>

AdjustBrightCell::AdjustBrightCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    mTitle = new platform::Label(contentView());
    mTitle->setFont(platform::View::systemFont(15));
    mSlider = new platform::Slider(Qt::Horizontal, contentView());
    mSlider->setRange(0, 255);
    connect(mSlider, &QSlider::valueChanged, this, [this] { onBirightChanged(); });
    setSelectionStyle(SelectionStyle::None);
    updateBackground();
    layoutSubviews();
}

void AdjustBrightCell::onBirightChanged()
{
    Settings::defaultSetting()->setBrightness(mSlider->value());
    AccountViews::setTextColor(mTitle, Settings::defaultSetting()->frontColor());
}

void AdjustBrightCell::setBrightness(int n)
{
    {
        const QSignalBlocker blocker(mSlider);
        mSlider->setValue(n);
    }
    if (!mIsSystemBrightness)
        AccountViews::setTextColor(mTitle, QColor::fromRgbF(n / 255.0f, n / 255.0f, n / 255.0f, 1.0f));
}

void AdjustBrightCell::updateBackground()
{
    platform::View::setBackgroundColor(this, Settings::defaultSetting()->backgroundColor());
    AccountViews::setTextColor(mTitle, Settings::defaultSetting()->frontColor());
}

void AdjustBrightCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!mTitle)
        return;
    const int h = contentView()->height();
    mTitle->setGeometry(12, 0, 80, h);
    mSlider->setGeometry(100, (h - 30) / 2, qMax(0, contentView()->width() - 112), 30);
}
