/*
 * Shows the reader's options panel, slides it in and out, and carries out the chosen option.
 * open() builds a new panel and blocks touches on the toolbar and the page; a choice runs through
 * the screen's handleToolEx(), whose answer tells optionChosen() whether to close. close() gives
 * up the panel and restores touches at once, and the widget is deleted after its slide. Thus
 * mPanel is set just while the panel is open, and a new one can open while the old one is still
 * sliding away.
 */
#include "screens/thread/ReaderOptionsPanel.h"

#include "forum/model/BBSItem.h"
#include "forum/model/Favories.h"
#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/thread/ReaderFloorActions.h"
#include "screens/thread/ReaderWebView.h"
#include "screens/thread/ThreadToolBar.h"
#include "screens/thread/ThreadViewController.h"

#include <QToolButton>

// The screen is the QObject parent, so this object is destroyed with it and mScreen needs no
// guard.
ReaderOptionsPanel::ReaderOptionsPanel(ThreadViewController *screen) : QObject(screen), mScreen(screen) {}

ReaderOptionsPanel::~ReaderOptionsPanel()
{
    if (mPanel) {
        // The callback captures this object, so it is cleared before the panel is torn down.
        mPanel->setBlock({});
        delete mPanel;
    }
}

ThreadToolBar *ReaderOptionsPanel::panel() const
{
    return mPanel;
}

QRect ReaderOptionsPanel::restingFrame() const
{
    QWidget *root = mScreen->view();
    // Centred across the view and resting on the toolbar's top edge, or on the view's bottom edge
    // without a toolbar. In a view 400 wide, a panel 300 wide would start at x = 50.
    const int x = (root->width() - ThreadToolBar::kWidth) / 2;
    const int barTop = mScreen->whiteToolbar() ? mScreen->whiteToolbar()->geometry().top() : root->height();
    return QRect(x, barTop - ThreadToolBar::kHeight, ThreadToolBar::kWidth, ThreadToolBar::kHeight);
}

QRect ReaderOptionsPanel::parkedFrame() const
{
    QRect frame = restingFrame();
    // Its top edge lies at the view's height, just below what can be seen.
    frame.moveTop(mScreen->view()->height());
    return frame;
}

void ReaderOptionsPanel::setTouchesEnabled(bool enabled)
{
    // The attribute makes Qt pass mouse events by the widget without changing its enabled state or
    // look. Every call with false needs a later one with true, which close() makes.
    if (QWidget *bar = mScreen->whiteToolbar())
        bar->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (ReaderWebView *web = mScreen->webView())
        web->view()->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void ReaderOptionsPanel::open()
{
    if (mPanel)
        return;
    QWidget *root = mScreen->view();
    auto *panel = new ThreadToolBar(root);
    mPanel = panel;
    panel->updateButtonColor();
    const int fontType = Settings::defaultSetting()->fontType();
    // Font types map to options 6 to 8: type 1 marks option 7, and handle() subtracts the 6 again
    // when it stores the choice.
    panel->updateFont(6 + fontType);
    const BBSItemPtr item = mScreen->mBBSItem();
    panel->updateStatus(item && Favories::defaultFavories()->isFavor(item),
                        mScreen->viewType() == ThreadViewController::ViewAuthorFiltered ||
                            mScreen->viewType() == ThreadViewController::ViewAuthorLoaded);
    // Placed out of sight before it is shown, so it does not flash at another position before the
    // slide.
    panel->setGeometry(parkedFrame());
    panel->show();
    if (QWidget *bar = mScreen->whiteToolbar())
        panel->stackUnder(bar);
    setTouchesEnabled(false);
    panel->setBlock([this](int option) { optionChosen(option); });
    // Escape, Alt+Left and the mouse's back button take the panel away
    // before they take the screen.
    auto *back = new platform::GestureRecognizer(panel);
    back->setBackGesture(true);
    back->setAction([this](platform::GestureRecognizer *) { close(true); });
    platform::ViewAnimation::animateGeometry(panel, restingFrame(), kSlideSeconds);
}

void ReaderOptionsPanel::optionChosen(int option)
{
    // Handling the option may close or destroy this panel, or open another. The copy lets the
    // check below drop an answer that belongs to a panel no longer current.
    QPointer<ThreadToolBar> panel = mPanel;
    const int answer = mScreen->handleToolEx(panel, option);
    if (!panel || panel != mPanel)
        return;
    // Answer 2 closes at once, 0 slides the panel away, and 1 leaves it open for a further choice.
    if (answer == 2)
        close(false);
    else if (answer == 0)
        close(true);
}

void ReaderOptionsPanel::close(bool animated)
{
    if (!mPanel)
        return;
    QPointer<ThreadToolBar> panel = mPanel;
    // Cleared before anything else, so a second close() returns early and open() can start afresh.
    mPanel = nullptr;
    panel->setBlock({});
    // The gesture calls close(), which acts on the current panel; left enabled on the sliding one,
    // it could close its successor.
    for (platform::GestureRecognizer *back : panel->findChildren<platform::GestureRecognizer *>())
        back->setEnabled(false);
    // The bar and the page take touches again at once: nothing of the panel
    // outlasts its closing, not even when the screen goes while it slides.
    setTouchesEnabled(true);
    // Captures the panel and not this object, so it still works if the controller goes during the
    // slide. deleteLater() is needed because close() can run from the panel's own callback or
    // gesture.
    const auto finish = [panel] {
        if (panel)
            panel->deleteLater();
    };
    if (!animated) {
        panel->hide();
        finish();
        return;
    }
    platform::ViewAnimation::animateGeometry(panel, parkedFrame(), kSlideSeconds, finish);
}

// Carries out one option on the screen and settings, and answers with the codes optionChosen()
// reads. The panel may be null; its look is then left alone while the settings still change.
int ReaderOptionsPanel::handle(ThreadViewController *screen, ThreadToolBar *panel, int option)
{
    Settings *settings = Settings::defaultSetting();
    const BBSItemPtr item = screen->mBBSItem();
    switch (option) {
    case 0:
        if (screen->isSuppertPostThread()) {
            QPointer<ThreadViewController> guard(screen);
            // Waiting a turn lets the answer 2 close the panel before the reply opens. The null
            // quote means a reply to the thread itself.
            platform::Delayed::nextTurn(screen, [guard] {
                if (guard)
                    ReaderFloorActions::gotoReply(guard, QString());
            });
        } else {
            screen->showStatusBarMessage(QStringLiteral("不支持回帖！"));
        }
        return 2;
    case 1:
        // Both author views count as "on", so from either one the option leads back to the full
        // view.
        if (screen->viewType() == ThreadViewController::ViewAll) {
            screen->showStatusBarMessage(QStringLiteral("只看楼主模式"));
            screen->viewChangedToIndex(ThreadViewController::ViewAuthorFiltered);
        } else {
            screen->showStatusBarMessage(QStringLiteral("全文阅读模式"));
            screen->viewChangedToIndex(ThreadViewController::ViewAll);
        }
        return 0;
    case 2:
        if (item) {
            Favories *favories = Favories::defaultFavories();
            // The local favourites decide the direction, and the screen's hook is told after they
            // have changed. Without an item nothing happens, but the panel still closes.
            if (favories->isFavor(item)) {
                favories->removeFavor(item.data());
                screen->removeFavoryThread(item);
            } else {
                favories->addFavor(item);
                screen->customFavoryThread(item);
            }
        }
        return 0;
    case 3:
        if (screen->isHaveGotoLocalWebBrowser())
            screen->gotoLocalWebBrowser();
        return 2;
    case 4:
        screen->gotoForwardEmail(item ? item->title() : QString(), screen->getOriginalUrl(), false);
        return 0;
    case 5:
        screen->postThreadToWeibo();
        screen->postShareItemToWeibo();
        return 2;
    case 6:
    case 7:
    case 8:
        if (panel)
            panel->updateFont(option);
        // Options 6, 7 and 8 store font types 0, 1 and 2; answer 1 keeps the panel up so sizes can
        // be compared.
        settings->setFontType(option - 6);
        return 1;
    case 9:
        settings->setNight(!settings->night());
        if (panel)
            panel->updateButtonColor();
        return 1;
    case 10:
    case 11:
    case 12:
    case 13: {
        // Options 10 to 13 are not in the order of the stored values: 10 stores 1, 11 stores 2, 12
        // stores 3 and 13 stores 0.
        static constexpr int kBackgrounds[] = {1, 2, 3, 0};
        settings->setThreadBKOption(kBackgrounds[option - 10]);
        // The colour is read back after the new option is stored, so the open panel changes
        // together with the screen.
        if (panel)
            platform::View::setBackgroundColor(panel, settings->backgroundColor());
        screen->updateFromTheme();
        return 1;
    }
    default:
        return 0;
    }
}
