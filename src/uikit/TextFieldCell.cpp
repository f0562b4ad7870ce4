#include "uikit/TextFieldCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <QLineEdit>

TextFieldCell::TextFieldCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    mName = new platform::Label(contentView());
    mName->setObjectName(QStringLiteral("name"));
    mName->setFont(platform::View::systemFont(15));
    mTextField = new QLineEdit(contentView());
    mTextField->setObjectName(QStringLiteral("textField"));
    mTextField->setFrame(false);
    mTextField->setFont(platform::View::systemFont(15));
    setSelectionStyle(SelectionStyle::None);
    layoutSubviews();
}

void TextFieldCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(this, settings->backgroundColor());
    QPalette palette = mName->palette();
    palette.setColor(QPalette::WindowText, settings->frontColor());
    mName->setPalette(palette);
    QPalette field = mTextField->palette();
    field.setColor(QPalette::Text, settings->frontColor());
    field.setColor(QPalette::Base, QColor(Qt::transparent));
    mTextField->setPalette(field);
}

bool TextFieldCell::isFirstResponder() const
{
    return mTextField->hasFocus();
}

void TextFieldCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!mName)
        return;
    const int h = contentView()->height();
    mName->setGeometry(15, 0, 80, h);
    mTextField->setGeometry(100, (h - 30) / 2, qMax(0, contentView()->width() - 115), 30);
}
