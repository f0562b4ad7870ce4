/*
 * Draws a number on a badge picture over the cell's content. The number label is a child of the
 * picture, so showing or hiding the picture takes the number along, and setBadgeCount() sets both.
 */
#include "uikit/BadgedCell.h"

#include "platform/ui/Autoresizing.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "uikit/UIKitImages.h"

BadgedCell::BadgedCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    QWidget *content = contentView();
    mBadgeView = new platform::Label(content);
    mBadgeView->setObjectName(QStringLiteral("badgeView"));
    mBadgeView->setScaledContents(true);
    mBadgeView->setPixmap(UIKitImages::imageNamed(QStringLiteral("Badge.png")));
    // Content of 320 by 44 puts the badge at x = 278, y = 12, which leaves 10 pixels to its right.
    // The flexible margins keep it there when the cell is resized.
    mBadgeView->setGeometry(content->width() - 42, content->height() / 2 - 10, 32, 20);
    platform::Autoresizing::setMask(mBadgeView, platform::Autoresizing::FlexibleLeftMargin
                                                    | platform::Autoresizing::FlexibleTopMargin
                                                    | platform::Autoresizing::FlexibleBottomMargin);
    mBadgeView->hide();

    mBadgeLabel = new platform::Label(mBadgeView);
    mBadgeLabel->setObjectName(QStringLiteral("badgeLabel"));
    // Leaves 4 pixels free on each side, so the number has 24 pixels.
    mBadgeLabel->setGeometry(4, 0, 32 - 8, 20);
    mBadgeLabel->setAlignment(Qt::AlignCenter);
    mBadgeLabel->setFont(platform::View::systemFont(14, true));
    QPalette palette = mBadgeLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::HighlightedText, QColor::fromRgbF(0.008f, 0.435f, 0.929f));
    mBadgeLabel->setPalette(palette);
}

void BadgedCell::setBadgeCount(int count)
{
    mBadgeCount = count;
    // Only 0 hides the badge; a negative count is drawn like any other.
    if (count == 0) {
        mBadgeView->hide();
        return;
    }
    QString text = QString::number(count);
    // Shrinks to fit the badge.
    QFont font = platform::View::systemFont(14, true);
    // Starts from the full size at each call, so a short number after a long one is large again.
    // At 8 pixels it stops, even if the number is still too wide.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(text) > mBadgeLabel->width())
        font.setPixelSize(font.pixelSize() - 1);
    mBadgeLabel->setFont(font);
    mBadgeLabel->setText(text);
    mBadgeView->show();
    mBadgeView->raise();
}
