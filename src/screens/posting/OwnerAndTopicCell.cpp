#include "screens/posting/OwnerAndTopicCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"

#include <QPushButton>

const QString OwnerAndTopicCell::kIdentifier = QStringLiteral("OwnerAndTopicCell");

OwnerAndTopicCell::OwnerAndTopicCell(const QString &identifier, QWidget *parent)
    : VTTableViewCell(Style::Default, identifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    mOwnerLabel = new platform::Label(contentView());
    mAreaBtn = new QPushButton(contentView());
    mTopicBtn = new QPushButton(contentView());
    mAreaBtn->setFlat(true);
    mTopicBtn->setFlat(true);
    updateBackground();
}

OwnerAndTopicCell::~OwnerAndTopicCell() = default;

void OwnerAndTopicCell::updateBackground()
{
    VTTableViewCell::updateBackground();
    const QColor gray = Settings::defaultSetting()->frontGrayColor();
    for (QWidget *widget : {static_cast<QWidget *>(mOwnerLabel), static_cast<QWidget *>(mAreaBtn),
                            static_cast<QWidget *>(mTopicBtn)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, gray);
        palette.setColor(QPalette::ButtonText, gray);
        widget->setPalette(palette);
    }
}

void OwnerAndTopicCell::layoutSubviews()
{
    VTTableViewCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    mOwnerLabel->setGeometry(12, 0, w / 3 - 12, h);
    mAreaBtn->setGeometry(w / 3, 4, w / 3 - 4, h - 8);
    mTopicBtn->setGeometry(2 * w / 3, 4, w / 3 - 12, h - 8);
}
