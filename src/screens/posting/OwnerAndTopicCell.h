#pragma once

#include "uikit/VTTableViewCell.h"

class QLabel;
class QPushButton;

// The account row of the framework's new-thread form: the account name and
// the buttons that choose a board group and a board.
class OwnerAndTopicCell : public VTTableViewCell
{
    Q_OBJECT
public:
    static const QString kIdentifier; // "OwnerAndTopicCell"

    explicit OwnerAndTopicCell(QWidget *parent = nullptr) : OwnerAndTopicCell(kIdentifier, parent) {}
    ~OwnerAndTopicCell() override;

    QLabel *ownerLabel() const { return mOwnerLabel; }
    QPushButton *areaBtn() const { return mAreaBtn; }
    QPushButton *topicBtn() const { return mTopicBtn; }

    // Labels and button titles in the settings' grey text colour.
    void updateBackground() override;
    void layoutSubviews() override;

protected:
    OwnerAndTopicCell(const QString &identifier, QWidget *parent);

private:
    QLabel *mOwnerLabel = nullptr;
    QPushButton *mAreaBtn = nullptr;
    QPushButton *mTopicBtn = nullptr;
};
