#include "uikit/SliderCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"


SliderCell::SliderCell(const QString &reuseIdentifier, QWidget *parent)
    : StyleGroupCell(Style::Default, reuseIdentifier, parent)
{
    mTitleLabel = new platform::Label(contentView());
    mTitleLabel->setObjectName(QStringLiteral("titleLabel"));
    mTitleLabel->setFont(platform::View::systemFont(15));
    mValueSlider = new platform::Slider(Qt::Horizontal, contentView());
    mValueSlider->setObjectName(QStringLiteral("valueSlider"));
    setSelectionStyle(SelectionStyle::None);
    refresh();
    layoutSubviews();
}

void SliderCell::refresh()
{
    QPalette palette = mTitleLabel->palette();
    palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontColor());
    mTitleLabel->setPalette(palette);
}

void SliderCell::setHighlighted(bool, bool)
{
}

void SliderCell::layoutSubviews()
{
    StyleGroupCell::layoutSubviews();
    if (!mTitleLabel)
        return;
    const int h = contentView()->height();
    const int x = qRound(xOffset()) + 12;
    const int titleWidth = 80;
    mTitleLabel->setGeometry(x, 0, titleWidth, h);
    const int sliderX = x + titleWidth + 8;
    mValueSlider->setGeometry(sliderX, (h - 30) / 2, qMax(0, contentView()->width() - sliderX - x), 30);
}
