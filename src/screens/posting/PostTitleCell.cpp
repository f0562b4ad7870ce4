#include "screens/posting/PostTitleCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"

#include <QLineEdit>

const QString PostTitleCell::kIdentifier = QStringLiteral("PostTitleCell");

PostTitleCell::PostTitleCell(const QString &identifier, const QString &name, QWidget *parent)
    : VTTableViewCell(Style::Default, identifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    mName = new platform::Label(name, contentView());
    mField = new QLineEdit(contentView());
    mField->setFrame(false);
    mField->setProperty("tag", kFieldTag);
    updateBackground();
}

PostTitleCell::~PostTitleCell() = default;

QString PostTitleCell::textString() const
{
    return mField->text();
}

void PostTitleCell::setTextString(const QString &text)
{
    mField->setText(text);
}

void PostTitleCell::clearText()
{
    mField->clear();
}

void PostTitleCell::showKeyBoard()
{
    mField->setFocus();
}

void PostTitleCell::hidKeyBoard()
{
    mField->clearFocus();
}

bool PostTitleCell::isFirstResponder() const
{
    return mField->hasFocus();
}

void PostTitleCell::updateBackground()
{
    VTTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    QPalette palette = mName->palette();
    palette.setColor(QPalette::WindowText, settings->frontGrayColor());
    mName->setPalette(palette);
    QPalette field = mField->palette();
    field.setColor(QPalette::Text, settings->frontGrayColor());
    field.setColor(QPalette::Base, Qt::transparent);
    mField->setPalette(field);
}

void PostTitleCell::layoutSubviews()
{
    VTTableViewCell::layoutSubviews();
    const int h = contentView()->height();
    mName->setGeometry(12, 0, 48, h);
    mField->setGeometry(60, 0, qMax(0, contentView()->width() - 72), h);
}
