#pragma once

#include <QObject>
#include <QPointer>

class ThreadToolBar;
class ThreadViewController;

// Drives the thread screen's options panel (ThreadToolBar): the bottom
// bar's menu button opens it, sliding up in 0.35 s to sit on top of the bar;
// while it is up the bar and the page take no touches. Every option goes to
// the screen's handleToolEx, whose answer decides: 2 takes the panel away at
// once, 1 keeps it, 0 slides it away first. Escape, Alt+Left and the mouse's
// back button slide it away (the screen stays).
//
// handle() is the thread screen's own handling of the options.
class ReaderOptionsPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSlideSeconds = 0.35;

    explicit ReaderOptionsPanel(ThreadViewController *screen);
    ~ReaderOptionsPanel() override;

    void open();
    // Slides the panel away (or takes it at once); the bar and the page take
    // touches again at once.
    void close(bool animated);
    bool isOpen() const { return !mPanel.isNull(); }
    ThreadToolBar *panel() const;

    // The thread screen's answer to an option (see ThreadToolBar): reply,
    // author-only, favourite, the thread's page, mail, share, font sizes,
    // night mode and page backgrounds; anything else does nothing and
    // answers 0.
    static int handle(ThreadViewController *screen, ThreadToolBar *panel, int option);

private:
    void optionChosen(int option);
    void setTouchesEnabled(bool enabled);
    QRect restingFrame() const;
    QRect parkedFrame() const;

    ThreadViewController *mScreen;
    QPointer<ThreadToolBar> mPanel;
};
