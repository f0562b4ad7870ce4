#pragma once

#include "forum/model/BBSModel.h"
#include "uikit/BaseModalViewController.h"

#include "foundation/net/HttpRequest.h"
#include "screens/account/UserMsgViewController.h"
#include "screens/account/UserThreadTopicViewController.h"
#include "screens/account/UserToolViewController.h"
#include "uikit/SegmentView.h"

#include <QPointer>

class QLabel;
class QPushButton;

// The user centre of one poster: a header with the face photo, the name and
// the blacklist button, and under it one pane. For the logged-in reader
// ("我的信息") three buttons over a segment bar choose the threads, the
// messages or the account tools; for anyone else ("TA的帖子") there is only
// the thread pane. Panes are made on first use and kept. The face photo is
// on the configured avatar host, or else at an address from the poster's
// floor: such an address that the one address rule refuses
// (ContentAddress::mayFetch, for the address and each redirect) is not
// asked, and the header keeps no photo as for a failed download.
class UserAccountViewController : public BaseModalViewController
{
    Q_OBJECT

public:
    static constexpr int kHeaderHeight = 120;
    static constexpr int kTabsHeight = 44;
    static const QString kAddedText;   // "成功加入黑名单,将过滤此人相关言论！"
    static const QString kRemovedText; // "已经从黑名单中删除！"

    explicit UserAccountViewController(QObject *parent = nullptr);
    ~UserAccountViewController() override;

    BBSAuthorPtr author() const { return mAuthor; }
    // Before the page loads.
    void setAuthor(const BBSAuthorPtr &author) { mAuthor = author; }

    SegmentView *segView() const { return mSegView; }
    QPushButton *b1() const { return mB1; }
    QPushButton *b2() const { return mB2; }
    QPushButton *b3() const { return mB3; }
    QWidget *container() const { return mContainer; }
    QWidget *topHolder() const { return mTopHolder; }
    QLabel *imageView() const { return mImageView; }
    // The poster's picture being fetched (or ended, until the screen goes);
    // null when none was asked for.
    HttpRequest *facePhotoRequest() const { return mFacePhoto.data(); }
    QLabel *titleLable() const { return mTitleLable; }
    QLabel *taLabel() const { return mTaLabel; }
    QPushButton *filterLabel() const { return mFilterLabel; }
    int selectIndex() const { return mSelectIndex; }
    platform::ViewController *currentViewController() const { return mCurrentViewController; }
    UserThreadTopicViewController *threadViewController() const { return mThreadViewController; }
    UserMsgViewController *msgViewController() const { return mMsgViewController; }
    UserToolViewController *toolViewController() const { return mToolViewController; }

    void thread() { showViewController(0); }
    void message() { showViewController(1); }
    void action() { showViewController(2); }
    void close();
    void filterAction();
    void upFilterTitle();
    void showViewController(int index);

    virtual UserThreadTopicViewController *getThreadListViewController();
    virtual UserMsgViewController *getMsgViewController();
    virtual UserToolViewController *getUserToolViewController();

    void photoDidFinishLoading(HttpRequest *request);
    void updateBackground();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void focus(int index);
    void layoutPage();
    void embed(platform::ViewController *pane);

    BBSAuthorPtr mAuthor;
    QPointer<SegmentView> mSegView;
    QPushButton *mB1 = nullptr;
    QPushButton *mB2 = nullptr;
    QPushButton *mB3 = nullptr;
    QWidget *mContainer = nullptr;
    QWidget *mTopHolder = nullptr;
    QLabel *mImageView = nullptr;
    QLabel *mTitleLable = nullptr;
    QLabel *mTaLabel = nullptr;
    QPushButton *mFilterLabel = nullptr;
    QPushButton *mCloseButton = nullptr;
    QPointer<HttpRequest> mFacePhoto;
    QPointer<UserThreadTopicViewController> mThreadViewController;
    QPointer<UserMsgViewController> mMsgViewController;
    QPointer<UserToolViewController> mToolViewController;
    QPointer<platform::ViewController> mCurrentViewController;
    int mSelectIndex = 0;
};
