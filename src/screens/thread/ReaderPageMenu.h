#pragma once

#include <QObject>
#include <QPointer>

class MenuView;
class ThreadViewController;

// Drives the thread screen's page choice menu (MenuView): the bottom bar's
// page button opens it from below the screen to rest on top of the bar,
// its arrow at the page button; a chosen page loads through goToPage; the
// menu closes on a choice, a press outside it, Escape, Alt+Left or the
// mouse's back button. While it is up the bar and the page take no touches.
// It follows the keyboard: lifted once by the keyboard's height less the
// bar's when the keyboard shows, and put back when it hides.
class ReaderPageMenu : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSlideSeconds = 0.35;
    static constexpr int kLeftOffset = 20;

    explicit ReaderPageMenu(ThreadViewController *screen);
    ~ReaderPageMenu() override;

    // Nothing without paging links; an open menu is closed first.
    void showChoosePageMenu(bool animated);
    void hideChoosePageMenu(bool animated);
    MenuView *choosePageMenu() const;
    bool isOpen() const { return !mMenu.isNull(); }

    // The keyboard's extent (its height) as it shows; and as it hides.
    void keyboardWillShow(int extent);
    void keyboardWillHide();
    float pageMenuOffset() const { return mPageMenuOffset; }

private:
    void setTouchesEnabled(bool enabled);
    QRect frameAt(bool resting) const;

    ThreadViewController *mScreen;
    QPointer<MenuView> mMenu;
    float mPageMenuOffset = 0;
};
