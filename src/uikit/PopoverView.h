#pragma once

#include "uikit/PopoverLayout.h"
#include "uikit/PopoverViewDelegate.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace platform {
class ActivityIndicatorView;
class TapGestureRecognizer;
} // namespace platform

// A self-drawn bubble with an arrow pointing at a spot, floating over the
// application's window. It holds a text, a title and a text, text rows,
// text rows with pictures, arbitrary views as rows (with or without a title)
// or one custom content view; it reports a tapped row to its delegate and
// goes away when the user taps outside its box. While shown it can turn into
// a small status display.
//
// The popover covers the whole top view (the last view of the key window),
// so nothing beneath it gets touches while it is shown. It is shown once and
// dismissed once; after its dismissal it deletes itself. The show... class
// functions answer a popover owned by the view it was added to (null when
// there is no window to show it in).
//
// Colours are properties with their defaults; callers pass the settings
// palette's colours where a screen wants them.
class PopoverView : public QWidget
{
    Q_OBJECT
public:
    explicit PopoverView(QWidget *parent = nullptr);
    ~PopoverView() override;

    // The point is in `inView`'s coordinates (the top view's when null).
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QString &text,
                                           PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title, const QString &text,
                                           PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QList<QWidget *> &viewArray,
                                           PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                           const QList<QWidget *> &viewArray, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray,
                                           PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                           const QStringList &stringArray, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray,
                                           const QList<QImage> &imageArray, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                           const QStringList &stringArray, const QList<QImage> &imageArray,
                                           PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                           QWidget *contentView, PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, QWidget *contentView,
                                           PopoverViewDelegate *delegate);
    static PopoverView *showPopoverAtPoint(QPointF point, QWidget *inView, QWidget *contentView,
                                           const QSizeF &contentMaxSize, PopoverViewDelegate *delegate);

    // The same on a popover made by the caller.
    void showAtPoint(QPointF point, QWidget *inView, const QString &text);
    void showAtPoint(QPointF point, QWidget *inView, const QString &title, const QString &text);
    void showAtPoint(QPointF point, QWidget *inView, const QList<QWidget *> &viewArray);
    void showAtPoint(QPointF point, QWidget *inView, const QString &title, const QList<QWidget *> &viewArray);
    void showAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray);
    void showAtPoint(QPointF point, QWidget *inView, const QString &title, const QStringList &stringArray);
    // A string without a picture of its own gets a row without a picture.
    void showAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray, const QList<QImage> &imageArray);
    void showAtPoint(QPointF point, QWidget *inView, const QString &title, const QStringList &stringArray,
                     const QList<QImage> &imageArray);
    void showAtPoint(QPointF point, QWidget *inView, const QString &title, QWidget *contentView);
    void showAtPoint(QPointF point, QWidget *inView, QWidget *contentView);
    void showAtPoint(QPointF point, QWidget *inView, QWidget *contentView, const QSizeF &contentMaxSize);

    // The platform's popover background class: a view made for each showing
    // in place of the drawn bubble, lying over the box beneath the content.
    // With one the popover draws neither bubble nor shadow, opens with the
    // class's arrow height and places the content inside the box by the
    // class's insets. Set it before showing.
    struct BackgroundViewClass
    {
        std::function<QWidget *(QWidget *parent)> make;
        QMargins contentViewInsets;
        qreal arrowHeight = 0;
    };
    // The class of a view type that answers contentViewInsets() and
    // arrowHeight() as class functions.
    template <class View>
    static BackgroundViewClass backgroundViewClass()
    {
        return {[](QWidget *parent) -> QWidget * { return new View(parent); }, View::contentViewInsets(),
                View::arrowHeight()};
    }
    void setPopoverBackgroundViewClass(const BackgroundViewClass &viewClass) { mBackgroundClass = viewClass; }
    // The background view of the shown popover; null without a class.
    QWidget *backgroundView() const { return mBackgroundView; }

    // Places the shown popover again for a new point and fades it in.
    void layoutAtPoint(QPointF point, QWidget *inView);
    void animateRotationToNewPoint(QPointF point, QWidget *inView, double duration);

    void dismiss() { dismiss(true); }
    void dismiss(bool animated);

    // Moves the selected mark between text rows; nothing for the same index
    // or where no text row stands.
    void setSelectedIndex(int index);
    int selectedIndex() const { return mSelectedIndex; }
    // The title colour of a selected text row; an invalid colour for none.
    void setMSelectedTitleColor(const QColor &color);
    QColor mSelectedTitleColor() const { return mSelectedTitleColorValue; }

    // Status displays.
    void showActivityIndicatorWithMessage(const QString &message);
    void hideActivityIndicatorWithMessage(const QString &message);
    void showImage(const QImage &image, const QString &message);
    void showSuccess();
    void showError();

    PopoverViewDelegate *delegate() const { return mDelegate; }
    void setDelegate(PopoverViewDelegate *delegate) { mDelegate = delegate; }

    QWidget *contentView() const { return mContentView; }
    QLabel *titleView() const { return mTitleView; }
    QList<QWidget *> subviewsArray() const { return mSubviewsArray; }
    QRectF boxFrame() const { return mBoxFrame; }
    QPointF arrowPoint() const { return mArrowPoint; }
    bool above() const { return mAbove; }
    QPointF anchorPoint() const { return mAnchorPoint; }
    QWidget *parentView() const { return mParentView; }
    QWidget *topView() const { return mTopView; }
    QList<QRectF> dividerRects() const { return mDividerRects; }
    bool showDividerRects() const { return mShowDividerRects; }
    bool isDismissing() const { return mDismissing; }

    // Layout and appearance, with their defaults.
    const PopoverMetrics &metrics() const { return mMetrics; }
    qreal mArrowHeight() const { return mMetrics.arrowHeight; }
    void setMArrowHeight(qreal value) { mMetrics.arrowHeight = value; }
    qreal mArrowCurvature() const { return mMetrics.arrowCurvature; }
    void setMArrowCurvature(qreal value) { mMetrics.arrowCurvature = value; }
    qreal mArrowHorizontalPadding() const { return mMetrics.arrowHorizontalPadding; }
    void setMArrowHorizontalPadding(qreal value) { mMetrics.arrowHorizontalPadding = value; }
    qreal mBoxPadding() const { return mMetrics.boxPadding; }
    void setMBoxPadding(qreal value) { mMetrics.boxPadding = value; }
    qreal mBoxRadius() const { return mMetrics.boxRadius; }
    void setMBoxRadius(qreal value) { mMetrics.boxRadius = value; }
    qreal mCPOffset() const { return mMetrics.cpOffset; }
    void setMCPOffset(qreal value) { mMetrics.cpOffset = value; }
    qreal mTopMargin() const { return mMetrics.topMargin; }
    void setMTopMargin(qreal value) { mMetrics.topMargin = value; }
    qreal mHorizontalMargin() const { return mMetrics.horizontalMargin; }
    void setMHorizontalMargin(qreal value) { mMetrics.horizontalMargin = value; }
    qreal mShadowAlpha() const { return mShadowAlphaValue; }
    void setMShadowAlpha(qreal value) { mShadowAlphaValue = value; }
    qreal mShadowBlur() const { return mShadowBlurValue; }
    void setMShadowBlur(qreal value) { mShadowBlurValue = value; }
    qreal mImageTopPadding() const { return mImageTopPaddingValue; }
    void setMImageTopPadding(qreal value) { mImageTopPaddingValue = value; }
    qreal mImageBottomPadding() const { return mImageBottomPaddingValue; }
    void setMImageBottomPadding(qreal value) { mImageBottomPaddingValue = value; }
    bool mShowDividersBetweenViews() const { return mShowDividersValue; }
    void setMShowDividersBetweenViews(bool value) { mShowDividersValue = value; }
    bool mDrawTitleGradient() const { return mDrawTitleGradientValue; }
    void setMDrawTitleGradient(bool value) { mDrawTitleGradientValue = value; }
    QColor mDividerColor() const { return mDividerColorValue; }
    void setMDividerColor(const QColor &color) { mDividerColorValue = color; }
    QColor mGradientTopColor() const { return mGradientTopColorValue; }
    void setMGradientTopColor(const QColor &color) { mGradientTopColorValue = color; }
    QColor mGradientBottomColor() const { return mGradientBottomColorValue; }
    void setMGradientBottomColor(const QColor &color) { mGradientBottomColorValue = color; }
    QColor mGradientTitleTopColor() const { return mGradientTitleTopColorValue; }
    void setMGradientTitleTopColor(const QColor &color) { mGradientTitleTopColorValue = color; }
    QColor mGradientTitleBottomColor() const { return mGradientTitleBottomColorValue; }
    void setMGradientTitleBottomColor(const QColor &color) { mGradientTitleBottomColorValue = color; }

    // Fixed appearance.
    static QFont bodyFont();
    static QFont titleFont();
    static QColor textColor();
    static QColor highlightedTextColor();
    // The "success" and "error" marks, 40 x 40.
    static QImage successImage();
    static QImage errorImage();

    // The view a popover goes into: the last view of the key window, or the
    // first window when none is key; null when there is no window.
    static QWidget *findTopView();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSizeF screenSize() const;
    QList<QWidget *> makeTempViewsWithStrings(const QStringList &strings, const QList<QImage> &images);
    QList<QWidget *> makeButtons(const QStringList &strings);
    void showRows(QPointF point, QWidget *inView, const std::optional<QString> &title, const QList<QWidget *> &rows);
    void setupLayout(QPointF point, QWidget *inView);
    void tapped(QPointF location);
    void didTapButton(QWidget *button);
    void dismissComplete();
    void updateSelecteColor();
    void drawBubble(QPainter &painter);
    void fadeRows(double seconds);
    void startSnapshotAnimation(double seconds, qreal fromScale, qreal toScale, qreal fromOpacity, qreal toOpacity,
                                std::function<void()> done);
    void endSnapshotAnimation();
    QLabel *makeLabel(const QString &text, const QFont &font, bool wrap) const;

    PopoverViewDelegate *mDelegate = nullptr;
    QPointer<QWidget> mContentView;
    QPointer<QLabel> mTitleView;
    QList<QWidget *> mSubviewsArray;
    int mSelectedIndex = 0;
    QColor mSelectedTitleColorValue;
    QRectF mBoxFrame;
    QPointF mArrowPoint;
    QPointF mAnchorPoint;
    bool mAbove = false;
    QPointer<QWidget> mParentView;
    QPointer<QWidget> mTopView;
    QList<QRectF> mDividerRects;
    bool mShowDividerRects = false;
    QPointer<platform::ActivityIndicatorView> mActivityIndicator;
    platform::TapGestureRecognizer *mTapRecognizer = nullptr;
    bool mDismissing = false;

    PopoverMetrics mMetrics;
    BackgroundViewClass mBackgroundClass;
    QPointer<QWidget> mBackgroundView;
    qreal mShadowAlphaValue = 0.4;
    qreal mShadowBlurValue = 3;
    qreal mImageTopPaddingValue = 3;
    qreal mImageBottomPaddingValue = 3;
    bool mShowDividersValue = false;
    bool mDrawTitleGradientValue = true;
    QColor mDividerColorValue;
    QColor mGradientTopColorValue;
    QColor mGradientBottomColorValue;
    QColor mGradientTitleTopColorValue;
    QColor mGradientTitleBottomColorValue;

    // While appearing or going away the popover draws a picture of itself,
    // scaled about the arrow tip.
    bool mSnapshotAnimating = false;
    QPixmap mSnapshot;
    qreal mAnimationScale = 1;
    qreal mAnimationOpacity = 1;
    quint64 mAnimationGeneration = 0;
};
