#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A row with a title and a rounded message badge.
class UserCenterCell : public platform::TableViewCell
{
    Q_OBJECT

public:
    explicit UserCenterCell(const QString &reuseIdentifier = QStringLiteral("UserCenterCell"),
                            QWidget *parent = nullptr);

    QLabel *title() const { return mTitle; }
    QLabel *message() const { return mMessage; }
    void updateBackground();
    void layoutSubviews() override;

private:
    QLabel *mTitle = nullptr;
    QLabel *mMessage = nullptr;
};
