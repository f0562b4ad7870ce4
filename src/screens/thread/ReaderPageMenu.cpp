/*
 * Opening builds a new menu parked below the view, shuts off touches for the bar and the page, and
 * moves it up. Closing goes through hideChoosePageMenu, which forgets the menu first, so the
 * object counts as closed while the old widget still slides away. The keyboard methods move the
 * open menu by an offset they remember, so that the same distance can be taken back.
 */
#include "screens/thread/ReaderPageMenu.h"

#include "forum/model/BBSLink.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/thread/MenuView.h"
#include "screens/thread/ReaderWebView.h"
#include "screens/thread/ThreadViewController.h"

#include <QToolButton>

ReaderPageMenu::ReaderPageMenu(ThreadViewController *screen) : QObject(screen), mScreen(screen) {}

ReaderPageMenu::~ReaderPageMenu()
{
    // The menu's block captures this object, so it is emptied before the menu is destroyed.
    if (mMenu) {
        mMenu->setMenuBlock({});
        delete mMenu;
    }
}

MenuView *ReaderPageMenu::choosePageMenu() const
{
    return mMenu;
}

void ReaderPageMenu::setTouchesEnabled(bool enabled)
{
    if (QWidget *bar = mScreen->whiteToolbar())
        bar->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    if (ReaderWebView *web = mScreen->webView())
        web->view()->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QRect ReaderPageMenu::frameAt(bool resting) const
{
    QWidget *root = mScreen->view();
    const int height = root->height();
    const int barHeight = mScreen->whiteToolbar() ? mScreen->whiteToolbar()->height() : 0;
    // With a view 800 high and a bar of 44, the resting top is 756 less the menu's height, so its
    // lower edge meets the bar. Parked, the top is 800, just out of sight.
    const int top = resting ? height - MenuView::kHeight - barHeight : height;
    return QRect(kLeftOffset, top, MenuView::kWidth, MenuView::kHeight);
}

void ReaderPageMenu::showChoosePageMenu(bool animated)
{
    const BBSLinkPtr links = mScreen->nextLinks();
    if (!links)
        return;
    // This must come before touches are disabled below, because closing an old menu enables them
    // again.
    hideChoosePageMenu(false);
    auto *menu = new MenuView(mScreen->view());
    mMenu = menu;
    menu->setTotalRow(int(links->totalPage()));
    // The arrow points at the page button.
    if (QToolButton *button = mScreen->choosePageBtn()) {
        // The button's centre is taken in the view's coordinates and then made relative to the
        // menu: a centre at 60 gives 40. The bounds keep the arrow clear of the rounded corners.
        const int centre = button->mapTo(mScreen->view(), button->rect().center()).x();
        menu->setTouchX(qBound(MenuView::kCornerRadius + 8, centre - kLeftOffset,
                               MenuView::kWidth - MenuView::kCornerRadius - 8));
    }
    menu->setGeometry(frameAt(false));
    setTouchesEnabled(false);
    menu->show();
    if (QWidget *bar = mScreen->whiteToolbar())
        menu->stackUnder(bar);
    QPointer<ThreadViewController> screen(mScreen);
    menu->setMenuBlock([this, screen](int page) {
        if (!screen)
            return;
        // Zero or a negative page loads nothing and only closes the menu.
        if (page > 0)
            screen->goToPage(page);
        hideChoosePageMenu(true);
    });
    // Escape, Alt+Left and the mouse's back button take the menu away
    // before they take the screen.
    auto *back = new platform::GestureRecognizer(menu);
    back->setBackGesture(true);
    back->setAction([this](platform::GestureRecognizer *) { hideChoosePageMenu(true); });
    if (animated)
        platform::ViewAnimation::animateGeometry(menu, frameAt(true), kSlideSeconds);
    else
        menu->setGeometry(frameAt(true));
}

void ReaderPageMenu::hideChoosePageMenu(bool animated)
{
    if (!mMenu)
        return;
    // The slide's end works on this guarded pointer, since mMenu may hold a newer menu by then and
    // the old one may already be gone.
    QPointer<MenuView> menu = mMenu;
    mMenu = nullptr;
    mPageMenuOffset = 0;
    for (platform::GestureRecognizer *back : menu->findChildren<platform::GestureRecognizer *>())
        back->setEnabled(false);
    // The bar and the page take touches again at once: nothing of the menu
    // outlasts its closing, not even when the screen goes while it slides.
    setTouchesEnabled(true);
    const auto finish = [menu] {
        if (menu) {
            menu->setMenuBlock({});
            menu->hide();
            menu->deleteLater();
        }
    };
    if (!animated) {
        finish();
        return;
    }
    platform::ViewAnimation::animateGeometry(menu, frameAt(false), kSlideSeconds, finish);
}

void ReaderPageMenu::keyboardWillShow(int extent)
{
    if (!mMenu || mPageMenuOffset > 1)
        return;
    const int barHeight = mScreen->whiteToolbar() ? mScreen->whiteToolbar()->height() : 0;
    // A keyboard of 300 over a bar of 44 lifts the menu by 256; one no taller than the bar leaves
    // it in place.
    mPageMenuOffset = float(qMax(0, extent - barHeight));
    QRect frame = mMenu->geometry();
    frame.translate(0, -int(mPageMenuOffset));
    platform::ViewAnimation::animateGeometry(mMenu, frame, 0.3);
}

void ReaderPageMenu::keyboardWillHide()
{
    if (!mMenu || mPageMenuOffset <= 0) {
        mPageMenuOffset = 0;
        return;
    }
    QRect frame = mMenu->geometry();
    frame.translate(0, int(mPageMenuOffset));
    platform::ViewAnimation::animateGeometry(mMenu, frame, 0.32, [this] { mPageMenuOffset = 0; });
}
