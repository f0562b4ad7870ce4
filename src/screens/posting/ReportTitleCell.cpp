#include "screens/posting/ReportTitleCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"

#include <QLineEdit>

const QString ReportTitleCell::kIdentifier = QStringLiteral("ReportTitleCell");

ReportTitleCell::ReportTitleCell(QWidget *parent) : PostTitleCell(kIdentifier, QStringLiteral("举报："), parent)
{
    mTextFiled()->hide();
    mValue = new platform::Label(contentView());
    updateBackground();
}

ReportTitleCell::~ReportTitleCell() = default;

QString ReportTitleCell::textString() const
{
    return mValue->text();
}

void ReportTitleCell::setTextString(const QString &text)
{
    mValue->setText(text);
}

void ReportTitleCell::clearText()
{
    mValue->clear();
}

void ReportTitleCell::updateBackground()
{
    PostTitleCell::updateBackground();
    QPalette palette = mValue->palette();
    palette.setColor(QPalette::WindowText, Settings::defaultSetting()->frontGrayColor());
    mValue->setPalette(palette);
}

void ReportTitleCell::layoutSubviews()
{
    PostTitleCell::layoutSubviews();
    mValue->setGeometry(mTextFiled()->geometry());
}
