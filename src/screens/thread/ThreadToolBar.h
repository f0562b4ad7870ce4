#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;
class QSlider;
class QToolButton;

// The reader's options panel, slid up above the bottom bar by the thread
// screen. Two rows of thread actions (reply, author-only, favourite / the
// thread's page, mail, share) over a strip that scrolls sideways through the
// font sizes, the day/night switch, the four page backgrounds and the
// brightness slider. The strip opens at its start and moves only when the
// user moves it.
//
// The panel acts on nothing itself: every control reports its option number
// to the block the screen sets, and the screen tells the panel how to look
// afterwards. Option numbers:
//   0 reply, 1 author-only, 2 favourite, 3 the thread's page, 4 mail,
//   5 share, 6/7/8 font size small/middle/large, 9 day/night,
//   10/11/12/13 page background 1/2/3/0, 14 a touch outside the panel.
//
// Main thread only.
class ThreadToolBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 150;
    static constexpr int kStripContentWidth = 830;
    static constexpr int kStripHeight = 50;
    static constexpr int kOutsideOption = 14;

    explicit ThreadToolBar(QWidget *parent = nullptr);
    ~ThreadToolBar() override;

    // The option handler; an empty one leaves none.
    void setBlock(std::function<void(int option)> block) { mOptionBlock = std::move(block); }
    // Colours, titles and images by theme and the two flags.
    void updateButtonColor();
    // Stores the flags, puts the font mark under the stored font size
    // (without animation) and recolours.
    void updateStatus(bool favor, bool onlyAuthor);
    // Moves the font mark under f1, f2 or f3 for option 6, 7 or 8.
    void updateFont(int option);
    // A control's action: the block hears the option.
    void optionSelect(int option);
    // The brightness slider's action.
    void brightnessChanged(float value);
    // A touch outside the panel: reported (option 14) once per panel.
    void touchOutside();
    // Places the strip's scroll hints for its offset.
    void updateIndicator();
    // Moves the strip a screen's width forwards (the right hint) or back
    // (the left hint).
    void scrollStripByPage(bool forward);

    bool favor() const { return mFavor; }
    bool owner() const { return mOwner; }
    bool fireBlock() const { return mFireBlock; }

    // --- Parts (tests read them) ---
    QScrollArea *fontContainer() const { return mFontContainer; }
    QToolButton *button(int option) const;
    QWidget *fontIndicator() const { return mFontIndicator; }
    QSlider *brightnessSlider() const { return mBrightnessSlider; }
    QLabel *scroolIndicator1() const { return mScroolIndicator1; }
    QLabel *scroolIndicator2() const { return mScroolIndicator2; }
    // The strip's horizontal offset.
    int stripOffset() const;
    // Scrolls the strip so that the rectangle (x, width) shows.
    void scrollStripToVisible(int x, int width, bool animated);

    // The image file name a control shows for the theme and flags.
    static QString imageName(int option, bool night, bool favor, bool owner);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QToolButton *makeButton(QWidget *parent, int option, const QRect &frame);
    // The strip moves with a drag anywhere on it (a control's own press
    // stays a click unless it becomes a drag; the slider keeps its drags)
    // and with either wheel; a click on a hint pages it.
    bool stripEvent(QObject *watched, QEvent *event);
    void watchStrip(QWidget *widget);
    void placeFontIndicator(int option, bool animated);

    std::function<void(int)> mOptionBlock;
    bool mFavor = false;
    bool mOwner = false;
    bool mFireBlock = false;
    QScrollArea *mFontContainer = nullptr;
    QWidget *mStrip = nullptr;
    QList<QToolButton *> mButtons; // index = option
    QWidget *mFontIndicator = nullptr;
    QSlider *mBrightnessSlider = nullptr;
    QLabel *mScroolIndicator1 = nullptr;
    QLabel *mScroolIndicator2 = nullptr;
    QPointer<QWidget> mWatchedParent;
    // A press on the strip: where it began and the strip's offset then.
    bool mStripPressed = false;
    bool mStripDragged = false;
    QPointF mStripPressPoint;
    int mStripPressOffset = 0;
};
