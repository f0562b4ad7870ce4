#pragma once

#include "screens/posting/BBSBaseTypeSelectDelegate.h"
#include "screens/posting/NewThreadViewController.h"
#include "screens/posting/OwnerAndTopicCell.h"

#include <QPointer>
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
    // The titles of the group and board buttons.
    virtual QString currentAreaName() const;
    virtual QString currentTopicName() const;
    QPushButton *areaBtn() const;
    QPushButton *topicBtn() const;
    // The account row, once made.
    OwnerAndTopicCell *getOwnerAndTopicCell() const { return mOwnerCell; }

    // With an empty board list the progress overlay shows and the answer
    // is true; otherwise the first group and its second (or only) board
    // are chosen.
    bool needReloadTopicList() override;
    // The group button: a chooser over the settings' board list.
    virtual void selectAreaViewController();
    // The board button: a chooser over the chosen group's boards.
    void selectAreaTopicViewController();
    void BBSBaseSelectControllerDidSelectedType(BBSBaseSelectController *controller, const BBSSelectEntry &entry,
                                                int index) override;

protected:
    // The account row's cell, made for the row.
    virtual OwnerAndTopicCell *makeOwnerCell() const;
    platform::TableViewCell *ownerCell(platform::TableView *tableView) override;
    // Both buttons show the current names.
    void updateButtons();

private:
    // The group's second board, or its only one.
    static BBSTopicPtr defaultTopic(const BBSAreaPtr &area);
    // Pushes a chooser over the entries with the current one marked.
    template <typename Entries, typename Entry>
    void pushChooser(const QString &title, qint32 type, const Entries &entries, const Entry &current);

    BBSAreaPtr mSelectArea;
    BBSTopicPtr mSelectTopic;
    QPointer<OwnerAndTopicCell> mOwnerCell;
};
