#pragma once

#include "forum/model/BBSModel.h"
#include "screens/browse/TopicViewController.h"

#include "platform/ui/NavigationController.h"

#include <QPointer>

// The thread pane of the user centre: the poster's thread lists, one tab
// each, with their addresses and parsers from the author object. A tapped
// thread is pushed on the user centre's navigation controller.
class UserThreadTopicViewController : public TopicViewController
{
    Q_OBJECT

public:
    static constexpr int kRefreshDelayMs = 100;
    static const QString kBadPosterText; // shown for a poster id that is not a number

    explicit UserThreadTopicViewController(QObject *parent = nullptr);
    ~UserThreadTopicViewController() override;

    BBSAuthorPtr author() const { return mAuthor; }
    void setAuthor(const BBSAuthorPtr &author) { mAuthor = author; }
    int selectIndex() const { return mSelectIndex; }
    platform::NavigationController *nav() const { return mNav; }
    void setNav(platform::NavigationController *nav) { mNav = nav; }

    // Asks the author for the tab's first page afresh, empties the rows and
    // loads it shortly after.
    void refreshUserData();
    // Whether the author's id may go into a list address: empty (the
    // reader's own lists need none) or decimal digits.
    bool hasValidPosterId() const;

    QStringList getSectionArray() override;
    std::unique_ptr<BBSTopicParser> newParser() override;
    void didSelecteChannel(ChannelView *channelView, int index) override;
    platform::NavigationController *getNavigationController() override { return mNav; }
    bool needAddImagBackButton() override { return false; }
    void refresh() override;
    void viewDidLoad() override;

protected:
    virtual QStringList channels() const;
    virtual QString requestForTab(int index) const;
    virtual QString parserClassForTab(int index) const;

private:
    BBSAuthorPtr mAuthor;
    int mSelectIndex = 0;
    QPointer<platform::NavigationController> mNav;
};
