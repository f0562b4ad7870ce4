#include "screens/posting/bbsOwnerAndTopicCell.h"

#include <QLabel>
#include <QPushButton>

const QString bbsOwnerAndTopicCell::kIdentifier = QStringLiteral("bbsOwnerAndTopicCell");

bbsOwnerAndTopicCell::bbsOwnerAndTopicCell(QWidget *parent) : OwnerAndTopicCell(kIdentifier, parent)
{
    areaBtn()->setIcon(QIcon());
    topicBtn()->hide();
}

bbsOwnerAndTopicCell::~bbsOwnerAndTopicCell() = default;

void bbsOwnerAndTopicCell::layoutSubviews()
{
    OwnerAndTopicCell::layoutSubviews();
    const int w = contentView()->width();
    const int h = contentView()->height();
    ownerLabel()->setGeometry(12, 0, w / 2 - 12, h);
    areaBtn()->setGeometry(w / 2, 4, w / 2 - 12, h - 8);
}
