#pragma once

#include "screens/posting/BBSNewThreadViewController.h"
#include "screens/posting/TopicSelectDelegate.h"

// This edition's new-thread form: one board, picked in the board directory,
// "娱乐八卦" (id "free") until another is picked; pictures (up to 50) and
// stock phrases on the keyboard bar.
class DKNewThreadViewController : public BBSNewThreadViewController, public TopicSelectDelegate
{
    Q_OBJECT
public:
    static constexpr int kMaxImages = 50;

    explicit DKNewThreadViewController(QObject *parent = nullptr);
    ~DKNewThreadViewController() override;

    // The board id sent as "params.item".
    QString selectAreaStr() const { return mSelectAreaStr; }
    void setSelectAreaStr(const QString &id) { mSelectAreaStr = id; }
    QString selectDesc() const { return mSelectDesc; }
    void setSelectDesc(const QString &name) { mSelectDesc = name; }
    qint32 topicType() const { return mTopicType; }

    bool enableCameraInput() const override { return true; }
    bool enableWordInput() const override { return true; }
    int defaultMaxImageNumber() const override { return kMaxImages; }

    // The board the thread goes to; there is no board list to fetch.
    QString currentAreaName() const override { return mSelectDesc; }
    bool needReloadTopicList() override { return true; }
    // Pushes the board picker.
    void selectAreaViewController() override;
    // The picked board's id and name are taken when its link names a board
    // ("list-<id>-"); the button shows the board the thread goes to.
    void didTopicSelected(const BBSTopicPtr &topic) override;
    bool parseInnerContent(const BBSTopicPtr &topic);

    void viewDidLoad() override;

protected:
    OwnerAndTopicCell *makeOwnerCell() const override;

private:
    QString mSelectAreaStr;
    QString mSelectDesc;
    qint32 mTopicType = 0;
};
