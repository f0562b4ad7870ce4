/*
 * Stacks two labels in the halves of a cell and colours them from the settings. Nothing here
 * listens for theme changes, so the colours are only as fresh as the last updateBackground() call.
 */
#include "uikit/WordsSetCell.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

WordsSetCell::WordsSetCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(Style::Default, reuseIdentifier, parent)
{
    mName = new platform::Label(contentView());
    mName->setObjectName(QStringLiteral("name"));
    mName->setFont(platform::View::systemFont(15, true));
    mContentLabel = new platform::Label(contentView());
    mContentLabel->setObjectName(QStringLiteral("contentLabel"));
    mContentLabel->setFont(platform::View::systemFont(13));
    layoutSubviews();
}

void WordsSetCell::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    platform::View::setBackgroundColor(this, settings->backgroundColor());
    QPalette palette = mName->palette();
    palette.setColor(QPalette::WindowText, settings->frontColor());
    mName->setPalette(palette);
    QPalette content = mContentLabel->palette();
    content.setColor(QPalette::WindowText, settings->frontGrayColor());
    mContentLabel->setPalette(content);
}

void WordsSetCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    if (!mName)
        return;
    const int w = contentView()->width();
    const int h = contentView()->height();
    // In a content view 60 high the name runs from 4 to 30 and the content from 30 to 56, leaving
    // 4 points free at top and bottom. qMax keeps the width from going negative in a view narrower
    // than 30.
    mName->setGeometry(15, 4, qMax(0, w - 30), h / 2 - 4);
    mContentLabel->setGeometry(15, h / 2, qMax(0, w - 30), h / 2 - 4);
}
