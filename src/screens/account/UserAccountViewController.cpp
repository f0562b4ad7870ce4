#include "screens/account/UserAccountViewController.h"

#include "forum/model/BBSAuthor.h"
#include "forum/model/Settings.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"
#include "screens/account/UserMsgViewController.h"
#include "screens/account/UserThreadTopicViewController.h"
#include "screens/account/UserToolViewController.h"
#include "uikit/SegmentView.h"

#include <QImage>
#include <QPushButton>

const QString UserAccountViewController::kAddedText = QStringLiteral("成功加入黑名单,将过滤此人相关言论！");
const QString UserAccountViewController::kRemovedText = QStringLiteral("已经从黑名单中删除！");

UserAccountViewController::UserAccountViewController(QObject *parent) : BaseModalViewController(parent)
{
    setTitle(QStringLiteral("用户中心"));
}

UserAccountViewController::~UserAccountViewController()
{
    if (mFacePhoto)
        mFacePhoto->cancel();
}

void UserAccountViewController::loadView()
{
    auto *view = new QWidget;
    mTopHolder = new QWidget(view);
    mImageView = new platform::Label(mTopHolder);
    mImageView->setAlignment(Qt::AlignCenter);
    mImageView->setStyleSheet(QStringLiteral("QLabel { border: 2px solid white; background: rgba(255,255,255,40); }"));
    mTitleLable = new platform::Label(mTopHolder);
    mTitleLable->setFont(platform::View::systemFont(18, true));
    mTaLabel = new platform::Label(mTopHolder);
    mTaLabel->setStyleSheet(QStringLiteral("QLabel { border-radius: 8px; background: rgba(0,0,0,60); color: white; }"));
    mFilterLabel = new QPushButton(mTopHolder);
    mFilterLabel->setStyleSheet(QStringLiteral("QPushButton { border-radius: 8px; background: rgba(0,0,0,60); "
                                               "color: white; padding: 0 8px; }"));
    mCloseButton = new QPushButton(QStringLiteral("返回"), mTopHolder);
    mCloseButton->setFlat(true);
    mCloseButton->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; }"));
    mSegView = new SegmentView(view);
    mB1 = new QPushButton(QStringLiteral("帖子"), mSegView);
    mB2 = new QPushButton(QStringLiteral("消息"), mSegView);
    mB3 = new QPushButton(QStringLiteral("帐号"), mSegView);
    for (QPushButton *button : {mB1, mB2, mB3}) {
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 15px; }"));
    }
    mContainer = new QWidget(view);
    connect(mB1, &QPushButton::clicked, this, [this] { thread(); });
    connect(mB2, &QPushButton::clicked, this, [this] { message(); });
    connect(mB3, &QPushButton::clicked, this, [this] { action(); });
    connect(mFilterLabel, &QPushButton::clicked, this, [this] { filterAction(); });
    connect(mCloseButton, &QPushButton::clicked, this, [this] { close(); });
    setView(view);
}

void UserAccountViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    // The theme follows the reader's choice while the screen is open.
    Settings::onLookChanged(this, [this] { updateBackground(); });
    const QString face = mAuthor ? mAuthor->author_face() : QString();
    if (!face.isEmpty()) {
        const QUrl url(face, QUrl::StrictMode);
        if (url.isValid()) {
            mFacePhoto = new HttpRequest(url, this);
            // The site's avatar host is a setting; any other address came
            // from the poster's floor.
            mFacePhoto->setPublicOnly(!ServiceHosts::isHost(url, ServiceHosts::Service::Avatar));
            connect(mFacePhoto, &HttpRequest::finished, this, &UserAccountViewController::photoDidFinishLoading);
            mFacePhoto->startAsynchronous();
        }
    }
    const bool self = mAuthor && mAuthor->author_login();
    mTaLabel->setText(self ? QStringLiteral("  我的信息") : QStringLiteral("  TA的帖子"));
    if (!self) {
        // Someone else's page has the thread pane alone, right under the
        // header.
        delete mSegView;
    }
    mTitleLable->setText(mAuthor ? mAuthor->author_name() : QString());
    AccountViews::onResize(view(), [this] { layoutPage(); });
    updateBackground();
    showViewController(0);
}

void UserAccountViewController::layoutPage()
{
    const int width = view()->width();
    mTopHolder->setGeometry(0, 0, width, kHeaderHeight);
    mCloseButton->setGeometry(4, 6, 50, 28);
    mImageView->setGeometry(16, 40, 64, 64);
    mTitleLable->setGeometry(92, 40, width - 100, 28);
    mTaLabel->setGeometry(92, 74, 90, 26);
    mFilterLabel->setGeometry(width - 104, 74, 92, 26);
    int top = kHeaderHeight;
    if (mSegView) {
        mSegView->setGeometry(0, kHeaderHeight, width, kTabsHeight);
        const int each = width / 3;
        mB1->setGeometry(0, 0, each, kTabsHeight - 8);
        mB2->setGeometry(each, 0, each, kTabsHeight - 8);
        mB3->setGeometry(2 * each, 0, width - 2 * each, kTabsHeight - 8);
        top += kTabsHeight;
        focus(mSelectIndex);
    }
    mContainer->setGeometry(0, top, width, qMax(0, view()->height() - top));
    if (mCurrentViewController && mCurrentViewController->isViewLoaded())
        mCurrentViewController->view()->setGeometry(mContainer->rect());
}

void UserAccountViewController::focus(int index)
{
    if (!mSegView)
        return;
    QPushButton *button = index == 0 ? mB1 : index == 1 ? mB2 : index == 2 ? mB3 : nullptr;
    if (button)
        mSegView->focusOn(button->geometry().center().x());
}

void UserAccountViewController::embed(platform::ViewController *pane)
{
    if (pane->parentViewController() != this)
        addChildViewController(pane);
    QWidget *paneView = pane->view();
    paneView->setParent(mContainer);
    paneView->setGeometry(mContainer->rect());
    pane->beginAppearanceTransition(true, false);
    paneView->show();
    pane->endAppearanceTransition();
}

void UserAccountViewController::showViewController(int index)
{
    mSelectIndex = index;
    focus(index);
    if (platform::ViewController *current = mCurrentViewController) {
        current->beginAppearanceTransition(false, false);
        current->view()->hide();
        current->view()->setParent(nullptr);
        current->endAppearanceTransition();
        mCurrentViewController = nullptr;
    }
    platform::NavigationController *navigation = navigationController();
    platform::ViewController *pane = nullptr;
    if (index == 2) {
        if (!mToolViewController)
            mToolViewController = getUserToolViewController();
        mToolViewController->setAuthor(mAuthor);
        mToolViewController->setNav(navigation);
        pane = mToolViewController;
    } else if (index == 1) {
        if (!mMsgViewController)
            mMsgViewController = getMsgViewController();
        mMsgViewController->setAuthor(mAuthor);
        mMsgViewController->setNav(navigation);
        pane = mMsgViewController;
    } else if (index == 0) {
        if (!mThreadViewController)
            mThreadViewController = getThreadListViewController();
        mThreadViewController->setAuthor(mAuthor);
        mThreadViewController->setNav(navigation);
        pane = mThreadViewController;
    }
    if (!pane)
        return;
    embed(pane);
    mCurrentViewController = pane;
}

UserThreadTopicViewController *UserAccountViewController::getThreadListViewController()
{
    return new UserThreadTopicViewController;
}

UserMsgViewController *UserAccountViewController::getMsgViewController()
{
    return new UserMsgViewController;
}

UserToolViewController *UserAccountViewController::getUserToolViewController()
{
    return new UserToolViewController;
}

void UserAccountViewController::close()
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

void UserAccountViewController::filterAction()
{
    const QString name = mAuthor ? mAuthor->author_name() : QString();
    if (name.isEmpty())
        return;
    Settings *settings = Settings::defaultSetting();
    if (!settings->isFilterPoster(name)) {
        settings->addFilterPoster(name);
        showStatusBarMessage(kAddedText);
    } else {
        settings->removeFilterPoster(name);
        showStatusBarMessage(kRemovedText);
    }
    settings->saveFilterPosters();
    upFilterTitle();
}

void UserAccountViewController::upFilterTitle()
{
    const QString name = mAuthor ? mAuthor->author_name() : QString();
    mFilterLabel->setText(Settings::defaultSetting()->isFilterPoster(name) ? QStringLiteral("取消")
                                                                           : QStringLiteral("加入黑名单"));
}

void UserAccountViewController::photoDidFinishLoading(HttpRequest *request)
{
    if (request != mFacePhoto)
        return;
    const QImage image = QImage::fromData(request->responseData());
    // A picture that doesn't load changes nothing.
    if (!image.isNull())
        mImageView->setPixmap(QPixmap::fromImage(image).scaled(mImageView->size(), Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
    request->deleteLater();
}

void UserAccountViewController::updateBackground()
{
    if (!isViewLoaded())
        return;
    Settings *settings = Settings::defaultSetting();
    if (mSegView) {
        platform::View::setBackgroundColor(mSegView, settings->backgroundColor2());
        for (QPushButton *button : {mB1, mB2, mB3})
            AccountViews::setTextColor(button, settings->frontColor());
    }
    platform::View::setBackgroundColor(mTopHolder, settings->night() ? QColor(20, 20, 20) : QColor(9, 143, 211));
    AccountViews::setTextColor(mTitleLable, Qt::white);
    platform::View::setBackgroundColor(view(), settings->backgroundColor());
    focus(mSelectIndex);
}

void UserAccountViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    updateBackground();
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
    upFilterTitle();
}

void UserAccountViewController::viewWillDisappear(bool animated)
{
    BaseModalViewController::viewWillDisappear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
}
