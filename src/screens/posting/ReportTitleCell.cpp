#include "screens/posting/ReportTitleCell.h"

#include "forum/model/Settings.h"

#include <QLabel>

const QString ReportTitleCell::kIdentifier = QStringLiteral("ReportTitleCell");

ReportTitleCell::ReportTitleCell(QWidget *parent) : VTTableViewCell(Style::Default, kIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    mName = new QLabel(QStringLiteral("举报："), contentView());
    mValue = new QLabel(contentView());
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
    VTTableViewCell::updateBackground();
    const QColor gray = Settings::defaultSetting()->frontGrayColor();
    for (QLabel *label : {mName, mValue}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, gray);
        label->setPalette(palette);
    }
}

void ReportTitleCell::layoutSubviews()
{
    VTTableViewCell::layoutSubviews();
    const int h = contentView()->height();
    mName->setGeometry(12, 0, 48, h);
    mValue->setGeometry(60, 0, qMax(0, contentView()->width() - 72), h);
}
