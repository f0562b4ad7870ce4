#pragma once

#include "screens/posting/BBSBaseTypeSelectDelegate.h"
#include "screens/posting/NewThreadViewController.h"

#include <QPushButton>

// The framework's new-thread form: the account row also picks a board
// group and a board from the settings' board list.
class BBSNewThreadViewController : public NewThreadViewController, public BBSBaseTypeSelectDelegate
{
    Q_OBJECT
public:
    explicit BBSNewThreadViewController(QObject *parent = nullptr);
    ~BBSNewThreadViewController() override;

    BBSAreaPtr selectArea() const { return mSelectArea; }
    BBSTopicPtr selectTopic() const { return mSelectTopic; }
    QString currentAreaName() const;
    QString currentTopicName() const;
    QPushButton *areaBtn() const { return mAreaBtn; }
    QPushButton *topicBtn() const { return mTopicBtn; }

    // With an empty board list the progress overlay shows and the answer
    // is true; otherwise the first group and its second (or only) board
    // are chosen.
    bool needReloadTopicList();
    void selectAreaTopicViewController();
    void selectAreaViewController();
    void BBSBaseSelectControllerDidSelectedType(BBSBaseSelectController *controller, const BBSSelectEntry &entry,
                                                int index) override;

    void viewDidLoad() override;

protected:
    platform::TableViewCell *ownerCell(platform::TableView *tableView) override;
    QString draftOwner() const override { return QStringLiteral("BBSNewThreadViewController"); }

private:
    // The group's second board, or its only one.
    static BBSTopicPtr defaultTopic(const BBSAreaPtr &area);
    void updateButtons();

    BBSAreaPtr mSelectArea;
    BBSTopicPtr mSelectTopic;
    QPointer<QPushButton> mAreaBtn;
    QPointer<QPushButton> mTopicBtn;
};
