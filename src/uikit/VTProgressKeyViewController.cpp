#include "uikit/VTProgressKeyViewController.h"

#include "foundation/Utility.h"
#include "platform/Delayed.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/KeyboardService.h"
#include "platform/ui/ViewAnimation.h"

namespace {

const char *const kTagProperty = "tag";
// Below any screen, where a new bar waits before it slides up.
constexpr int kParkedY = 1024;
constexpr int kChangeFrameDelayMs = 100;

} // namespace

VTProgressKeyViewController::VTProgressKeyViewController(QObject *parent) : DownloadViewController(parent)
{
}

VTProgressKeyViewController::~VTProgressKeyViewController()
{
    removekeyboardNotification();
}

void VTProgressKeyViewController::viewDidLoad()
{
    mAnimationSeconds = kDefaultAnimationSeconds;
    if (needMonitorKeyBoard())
        initkeyboardNotification();
    DownloadViewController::viewDidLoad();
}

void VTProgressKeyViewController::viewDidDisappear(bool animated)
{
    removekeyboardNotification();
    DownloadViewController::viewDidDisappear(animated);
}

void VTProgressKeyViewController::initkeyboardNotification()
{
    if (mAddNot)
        return;
    mAddNot = true;
    platform::KeyboardService *keyboard = &platform::KeyboardService::shared();
    mConnections.append(connect(keyboard, &platform::KeyboardService::willShow, this,
                                &VTProgressKeyViewController::keyboardWillShow));
    mConnections.append(connect(keyboard, &platform::KeyboardService::willHide, this,
                                &VTProgressKeyViewController::keyboardWillHide));
    if (Utility::IOSVersion50Late()) {
        mConnections.append(connect(keyboard, &platform::KeyboardService::willChangeFrame, this,
                                    &VTProgressKeyViewController::keyboardWillChangeFrame));
        mConnections.append(connect(keyboard, &platform::KeyboardService::didChangeFrame, this,
                                    &VTProgressKeyViewController::keyboardDidChangeFrame));
    }
}

void VTProgressKeyViewController::removekeyboardNotification()
{
    if (!mAddNot)
        return;
    mAddNot = false;
    for (const QMetaObject::Connection &connection : std::as_const(mConnections))
        disconnect(connection);
    mConnections.clear();
}

void VTProgressKeyViewController::storeKeyboard(const platform::KeyboardInfo &info)
{
    mKeyboardFrame = info.endFrame.isValid() ? info.endFrame : QRect();
    mAnimationSeconds = info.duration;
}

void VTProgressKeyViewController::nextTurn(const QString &key, void (VTProgressKeyViewController::*hook)())
{
    // A pending call of the same hook gives way to the new one.
    platform::Delayed::after(this, key, 0, [this, hook] { (this->*hook)(); });
}

void VTProgressKeyViewController::keyboardWillShow(const platform::KeyboardInfo &info)
{
    storeKeyboard(info);
    if (needShowKeyBoardTopView())
        platform::Delayed::nextTurn(this, [this] { addCustomViewToKeyboard(); });
    nextTurn(QStringLiteral("knWillShowFramKeyboard"), &VTProgressKeyViewController::knWillShowFramKeyboard);
}

void VTProgressKeyViewController::keyboardWillHide(const platform::KeyboardInfo &)
{
    if (needShowKeyBoardTopView()) {
        // The keyboard is still on screen while it is about to go.
        mKeyboardGoing = true;
        QWidget *window = nullptr;
        const bool found = getKeyboard(&window) && window;
        mKeyboardGoing = false;
        if (found)
            removekeyBoardTopView();
    }
    willHideKeyboard();
    nextTurn(QStringLiteral("knWillHideFramKeyboard"), &VTProgressKeyViewController::knWillHideFramKeyboard);
}

void VTProgressKeyViewController::keyboardWillChangeFrame(const platform::KeyboardInfo &info)
{
    storeKeyboard(info);
    if (needShowKeyBoardTopView())
        platform::Delayed::after(this, QStringLiteral("willChangeFramKeyboard"), kChangeFrameDelayMs,
                                 [this] { willChangeFramKeyboard(); });
    nextTurn(QStringLiteral("knWillChangeFramKeyboard"), &VTProgressKeyViewController::knWillChangeFramKeyboard);
}

void VTProgressKeyViewController::keyboardDidChangeFrame(const platform::KeyboardInfo &info)
{
    storeKeyboard(info);
    nextTurn(QStringLiteral("knDidChangeFramKeyboard"), &VTProgressKeyViewController::knDidChangeFramKeyboard);
}

void VTProgressKeyViewController::addCustomViewToKeyboard()
{
    if (needShowKeyBoardTopView())
        addSubViewKeyBoardTopView();
    willShowKeyboard();
}

QWidget *VTProgressKeyViewController::placedKeyBoardTopView()
{
    const QList<QWidget *> children = view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child->property(kTagProperty).toInt() == kKeyBoardTopViewTag)
            return child;
    }
    return nullptr;
}

void VTProgressKeyViewController::slideBar(QWidget *bar)
{
    QWidget *host = view();
    // The stored frame is the keyboard's on screen: in landscape its width
    // is the height it takes.
    const int keyboard = isLandscapeMode() ? mKeyboardFrame.width() : mKeyboardFrame.height();
    const QRect to(0, host->height() - keyboard - bar->height(), host->width(), bar->height());
    platform::ViewAnimation::animateGeometry(bar, to, mAnimationSeconds);
    bar->raise();
}

void VTProgressKeyViewController::addSubViewKeyBoardTopView()
{
    QWidget *bar = placedKeyBoardTopView();
    if (!bar) {
        bar = keyBoardTopView();
        if (!bar)
            return;
        platform::Autoresizing::setMask(bar, platform::Autoresizing::FlexibleRightMargin
                                                 | platform::Autoresizing::FlexibleTopMargin);
        bar->setProperty(kTagProperty, kKeyBoardTopViewTag);
    }
    QWidget *host = view();
    if (bar->parentWidget() != host || bar->isHidden()) {
        if (bar->parentWidget() != host)
            bar->setParent(host);
        bar->setGeometry(0, kParkedY, host->width(), bar->height());
        bar->show();
    }
    slideBar(bar);
}

void VTProgressKeyViewController::willChangeFramKeyboard()
{
    if (QWidget *bar = placedKeyBoardTopView())
        slideBar(bar);
}

void VTProgressKeyViewController::removekeyBoardTopView()
{
    QWidget *bar = placedKeyBoardTopView();
    if (!bar)
        return;
    // It leaves at once: the slide to the bottom edge ends as it starts.
    QWidget *host = view();
    const QWidget *window = host->window();
    const QPoint bottom = host->mapFrom(window, QPoint(0, window->height()));
    bar->setGeometry(bar->x(), bottom.y(), bar->width(), bar->height());
    bar->hide();
    bar->setProperty(kTagProperty, QVariant());
}

QWidget *VTProgressKeyViewController::getKeyboard(QWidget **window)
{
    if (!platform::KeyboardService::shared().isVisible() && !mKeyboardGoing)
        return nullptr;
    QWidget *host = isViewLoaded() ? view()->window() : nullptr;
    if (!host)
        return nullptr;
    if (window)
        *window = host;
    return host;
}
