/*
 * Fills a message row from its item: the content, the other party and the date, or three blank
 * labels when the cell has no item.
 */
#include "screens/account/MsgItemCell.h"

#include "forum/model/BBSMsgItem.h"

#include <QLabel>

const QString MsgItemCell::kReuseIdentifier = QStringLiteral("MsgItemCell");

MsgItemCell::MsgItemCell(const QString &reuseIdentifier, QWidget *parent) : ItemCell(reuseIdentifier, parent) {}

void MsgItemCell::updateUI()
{
    // Runs before the item check, so an empty row gets its background too.
    updateBackground();
    const BBSItemPtr current = item();
    if (!current) {
        titleLabel()->clear();
        writterLabel()->clear();
        dateLabel()->clear();
        return;
    }
    if (const auto *message = qobject_cast<const BBSMsgItem *>(current.data())) {
        titleLabel()->setText(message->content());
        writterLabel()->setText(message->otherAuthor());
    }
    dateLabel()->setText(current->postDateString());
}
