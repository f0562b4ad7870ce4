/*
 * Insets a board row's text and separator to leave room for the mark.
 */
#include "screens/browse/BankCell.h"

const QString BankCell::kReuseIdentifier = QStringLiteral("BankCell");

BankCell::BankCell(const QString &reuseIdentifier, QWidget *parent) : TopicCell(reuseIdentifier, parent)
{
    // While TopicCell's constructor runs, the overrides here are not yet in force, so the layout
    // is done again.
    layoutSubviews();
}

QPointF BankCell::startPoint() const
{
    return QPointF(42, height());
}

QPointF BankCell::endPoint() const
{
    return QPointF(width() - 20, height());
}

QRect BankCell::indicatorFrame() const
{
    const int h = contentView() ? contentView()->height() : height();
    return QRect(5, (h - 32) / 2, 32, 32);
}

int BankCell::textLeft() const
{
    return 42;
}
