#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A cell with a count badge at its right edge; a count of 0 hides it.
class BadgedCell : public platform::TableViewCell
{
    Q_OBJECT
public:
    explicit BadgedCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                        QWidget *parent = nullptr);

    QLabel *badgeView() const { return mBadgeView; }
    QLabel *badgeLabel() const { return mBadgeLabel; }
    int badgeCount() const { return mBadgeCount; }
    void setBadgeCount(int count);

private:
    QLabel *mBadgeView = nullptr;
    QLabel *mBadgeLabel = nullptr;
    int mBadgeCount = 0;
};
