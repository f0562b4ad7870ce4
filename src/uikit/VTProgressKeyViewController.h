#pragma once

#include "uikit/DownloadViewController.h"

#include <QMetaObject>
#include <QRect>

namespace platform {
struct KeyboardInfo;
}

// The base of the screens that follow the on-screen keyboard: it remembers
// the keyboard's last frame and animation time, keeps a bar of the screen's
// own (keyBoardTopView) glued to the keyboard's top edge, and calls hooks
// as the keyboard shows, hides and moves, some at once and some on the next
// turn of the event loop.
//
// Observation starts when the view loads (needMonitorKeyBoard) and stops
// when the screen disappears; it starts again only at the next load of the
// view.
class VTProgressKeyViewController : public DownloadViewController
{
    Q_OBJECT
public:
    // The tag of the bar once placed in the screen's view.
    static constexpr int kKeyBoardTopViewTag = 7879;
    // The bar's animation time before the first keyboard notification.
    static constexpr double kDefaultAnimationSeconds = 0.75;

    explicit VTProgressKeyViewController(QObject *parent = nullptr);
    ~VTProgressKeyViewController() override;

    // The keyboard's end frame from the last notification (window
    // coordinates), and the animation time used for the bar.
    QRect mKeyboardBounds() const { return mKeyboardFrame; }
    double mKeyBoardAnimationTimer() const { return mAnimationSeconds; }
    // True while the keyboard notifications are observed.
    bool addNot() const { return mAddNot; }

    // --- Hooks ---
    virtual bool needMonitorKeyBoard() { return false; }
    virtual bool needShowKeyBoardTopView() { return false; }
    // The bar to keep above the keyboard; the screen keeps it (the base
    // only places it in the view and takes it away again, hidden).
    virtual QWidget *keyBoardTopView() { return nullptr; }
    virtual void willShowKeyboard() {}
    virtual void willHideKeyboard() {}
    // On the next turn after the matching notification.
    virtual void knWillShowFramKeyboard() {}
    virtual void knWillHideFramKeyboard() {}
    virtual void knWillChangeFramKeyboard() {}
    virtual void knDidChangeFramKeyboard() {}
    // Slides the bar to the bottom edge of the window and takes it away.
    virtual void removekeyBoardTopView();
    virtual void didChangeFramKeyboard() {}

    // --- Operations ---
    void initkeyboardNotification();
    void removekeyboardNotification();
    // Places the bar (with needShowKeyBoardTopView), then willShowKeyboard.
    void addCustomViewToKeyboard();
    // Places the bar above the keyboard.
    void addSubViewKeyBoardTopView();
    // Moves a bar already placed to the keyboard's new top edge.
    void willChangeFramKeyboard();
    // The keyboard's window while a keyboard is on screen (also while it is
    // about to go), written through `window`; null when there is none, and
    // `window` is then left as it was.
    QWidget *getKeyboard(QWidget **window);

    // The bar placed in the view, found by its tag.
    QWidget *placedKeyBoardTopView();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

protected:
    void keyboardWillShow(const platform::KeyboardInfo &info);
    void keyboardWillHide(const platform::KeyboardInfo &info);
    void keyboardWillChangeFrame(const platform::KeyboardInfo &info);
    void keyboardDidChangeFrame(const platform::KeyboardInfo &info);

private:
    void storeKeyboard(const platform::KeyboardInfo &info);
    void nextTurn(const QString &key, void (VTProgressKeyViewController::*hook)());
    void slideBar(QWidget *bar);

    QRect mKeyboardFrame;
    double mAnimationSeconds = kDefaultAnimationSeconds;
    bool mAddNot = false;
    bool mKeyboardGoing = false;
    QList<QMetaObject::Connection> mConnections;
};
