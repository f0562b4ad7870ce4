#pragma once

#include "screens/posting/NewThreadViewController.h"
#include "screens/posting/TopicSelectDelegate.h"

#include <QPushButton>

// This edition's new-thread form: one board, picked in the board directory,
// "娱乐八卦" (id "free") until another is picked.
class DKNewThreadViewController : public NewThreadViewController, public TopicSelectDelegate
{
    Q_OBJECT
public:
    explicit DKNewThreadViewController(QObject *parent = nullptr);
    ~DKNewThreadViewController() override;

    // The board id sent as "params.item".
    QString selectAreaStr() const { return mSelectAreaStr; }
    void setSelectAreaStr(const QString &id) { mSelectAreaStr = id; }
    QString selectDesc() const { return mSelectDesc; }
    void setSelectDesc(const QString &name) { mSelectDesc = name; }
    qint32 topicType() const { return mTopicType; }
    QPushButton *areaBtn() const { return mAreaBtn; }

    // Pushes the board picker.
    void selectAreaViewController();
    // The picked board's id and name are taken when its link names a board
    // ("list-<id>-"); the button shows the board the thread goes to.
    void didTopicSelected(const BBSTopicPtr &topic) override;
    bool parseInnerContent(const BBSTopicPtr &topic);

    void viewDidLoad() override;

protected:
    platform::TableViewCell *ownerCell(platform::TableView *tableView) override;
    QString draftOwner() const override { return QStringLiteral("DKNewThreadViewController"); }

private:
    QString mSelectAreaStr;
    QString mSelectDesc;
    qint32 mTopicType = 0;
    QPointer<QPushButton> mAreaBtn;
};
