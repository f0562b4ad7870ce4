#pragma once

#include "platform/ui/ScrollView.h"

#include <QPixmap>
#include <QPointer>

#include <QLabel>

class ChannelView;

// A horizontally scrolling bar that hosts one ChannelView and draws its own
// background: a grey gradient (by day light, at night dark) when its
// background colour is clear, and an optional bottom line. Callers set the
// strip's items, colours, selection and delegate, the bar's content size,
// and call update() to lay the strip out again.
class ChannelScrollView : public platform::ScrollView
{
    Q_OBJECT
public:
    explicit ChannelScrollView(QWidget *parent = nullptr);
    ~ChannelScrollView() override;

    ChannelView *channelView() const { return mChannelView; }

    bool showGradient() const { return mShowGradient; }
    void setShowGradient(bool show) { mShowGradient = show; }
    bool showBottomLine() const { return mShowBottomLine; }
    // Redraws only when the value changes.
    void setShowBottomLine(bool show);
    // True: one thin line; false: a two-tone edge.
    bool bottomSingleLine() const { return mBottomSingleLine; }
    void setBottomSingleLine(bool single) { mBottomSingleLine = single; }
    // Kept for callers; nothing reads it.
    bool showIndicator() const { return mShowIndicator; }
    void setShowIndicator(bool show) { mShowIndicator = show; }
    QPixmap leftIndicator() const { return mLeftIndicator; }
    void setLeftIndicator(const QPixmap &image) { mLeftIndicator = image; }
    QPixmap rightIndicator() const { return mRightIndicator; }
    void setRightIndicator(const QPixmap &image) { mRightIndicator = image; }
    QLabel *overFlowLeft() const { return mOverFlowLeft; }
    QLabel *overFlowRight() const { return mOverFlowRight; }

    // The background colour; invalid (clear) by default.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    // Lays the strip out and redraws the bar.
    void update();
    // Moves and resizes the bar, then update().
    void setFrame(const QRect &frame);
    // Shows the overflow marks where the content goes on past the edges.
    void updateOverflow();
    // The colour of the bar's lines: white 0.137 at night, else 0.627, at
    // alpha 0.4.
    static QColor lineColor();

protected:
    // Runs once the strip is made; for subclasses.
    virtual void configChannelView() {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initChannelView();
    void followSize();

    ChannelView *mChannelView = nullptr;
    bool mShowGradient = true;
    bool mShowBottomLine = false;
    bool mBottomSingleLine = false;
    bool mShowIndicator = true;
    QPixmap mLeftIndicator;
    QPixmap mRightIndicator;
    QPointer<QLabel> mOverFlowLeft;
    QPointer<QLabel> mOverFlowRight;
    QSize mFollowedSize;
};
