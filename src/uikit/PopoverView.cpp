/*
 * Shows a bubble with an arrow over the current window, filled with text, buttons, picture rows or
 * a caller's widget, and reports taps to a delegate. The content overloads build row widgets,
 * showRows stacks them in a container, and the container overload of showAtPoint finds the top
 * view, places everything and starts the appearance. While it animates, a grabbed picture stands
 * in for the live widgets. mSubviewsArray holds the rows in index order for taps, selection and
 * fading. Dismissal ends in dismissComplete, which tells the delegate and has the popover delete
 * itself.
 */
#include "uikit/PopoverView.h"

#include "platform/ui/Label.h"
#include "uikit/PopoverButton.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Autoresizing.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimation.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

using platform::ViewAnimation;

namespace {

// Rounds up, because a label even a fraction narrower than its text could wrap or cut it.
QSize ceilSize(const QSizeF &size)
{
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

// Reuses an opacity effect that is already there, since a fade calls this on each step; any other
// kind of effect on the widget is replaced.
void setOpacity(QWidget *widget, qreal opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// A widget without an opacity effect counts as fully opaque.
qreal opacityOf(const QWidget *widget)
{
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// A picture that grows from a tenth of its size about its centre.
void placeScaled(QLabel *label, const QRectF &full, qreal scale)
{
    // For a full size of 40 by 40 a scale of 0.1 gives 4 by 4 around the same centre.
    const QSizeF size = full.size() * scale;
    const QPointF centre = full.center();
    label->setGeometry(QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                              size.height())
                           .toRect());
}

QImage drawMark(bool success)
{
    // 80 pixels at a ratio of 2 make a canvas of 40 by 40 points, and the coordinates below are in
    // those points. The circle's 3-point pen reaches 1.5 beyond its rectangle, so it still ends 1
    // point inside the edge.
    QImage image(80, 80, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = success ? QColor(76, 175, 80) : QColor(229, 57, 53);
    painter.setPen(QPen(colour, 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(2.5, 2.5, 35, 35));
    painter.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (success) {
        const QPointF tick[] = {{12, 20.5}, {18, 26.5}, {28.5, 14}};
        painter.drawPolyline(tick, 3);
    } else {
        painter.drawLine(QPointF(14, 14), QPointF(26, 26));
        painter.drawLine(QPointF(26, 14), QPointF(14, 26));
    }
    return image;
}

} // namespace

PopoverView::PopoverView(QWidget *parent) : QWidget(parent)
{
    // The widget covers the whole top view, so a background of its own would hide everything
    // around the bubble.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    mDividerColorValue = QColor::fromRgbF(0.329f, 0.341f, 0.353f, 0.15f);
    mGradientTopColorValue = QColor::fromRgbF(1, 1, 1, 0.95f);
    mGradientBottomColorValue = QColor::fromRgbF(0.98f, 0.98f, 0.98f, 0.95f);
    mGradientTitleTopColorValue = QColor::fromRgbF(1, 1, 1, 0.95f);
    mGradientTitleBottomColorValue = QColor::fromRgbF(0.93f, 0.93f, 0.93f, 0.95f);
    // The start value of showDividerRects comes from this, while it is still
    // off; showRows takes it again once the caller has set the property.
    mShowDividerRects = mShowDividersValue;
}

PopoverView::~PopoverView() = default;

// Rows are both measured and drawn with this font, so a change here reaches the sizes as well.
QFont PopoverView::bodyFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Helvetica Neue"), QStringLiteral("HelveticaNeue"), QStringLiteral("Helvetica")});
    font.setPixelSize(16);
    return font;
}

QFont PopoverView::titleFont()
{
    QFont font = bodyFont();
    font.setBold(true);
    return font;
}

QColor PopoverView::textColor()
{
    return QColor::fromRgbF(0.329f, 0.341f, 0.353f, 1);
}

QColor PopoverView::highlightedTextColor()
{
    return QColor::fromRgbF(0.098f, 0.102f, 0.106f, 1);
}

QImage PopoverView::successImage()
{
    // Drawn on the first call and kept; later calls return a shared copy.
    static const QImage image = drawMark(true);
    return image;
}

QImage PopoverView::errorImage()
{
    static const QImage image = drawMark(false);
    return image;
}

QWidget *PopoverView::findTopView()
{
    // Prefers the active window and otherwise takes the first visible top-level widget that is no
    // popover. The result is null when there is neither, and showAtPoint then shows nothing.
    QWidget *window = QApplication::activeWindow();
    if (!window) {
        for (QWidget *candidate : QApplication::topLevelWidgets()) {
            if (candidate->isWindow() && candidate->isVisible() && !qobject_cast<PopoverView *>(candidate)) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return nullptr;
    // The last view on the window (the screen shown in it); the window itself
    // when it has none.
    const QObjectList children = window->children();
    // Searches from the back of the child list and skips hidden widgets, separate windows and
    // popovers, so that one already lying on the window is not taken for the screen beneath it.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *widget = qobject_cast<QWidget *>(*it);
        if (widget && !widget->isWindow() && widget->isVisible() && !qobject_cast<PopoverView *>(widget))
            return widget;
    }
    return window;
}

QSizeF PopoverView::screenSize() const
{
    // Uses the window of the top view, or of the one that would be found now, because the text is
    // measured before mTopView is set. The primary screen and then a fixed size stand in when
    // there is no window.
    if (QWidget *top = mTopView ? mTopView.data() : findTopView())
        return QSizeF(top->window()->size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return QSizeF(screen->geometry().size());
    return QSizeF(375, 667);
}

QLabel *PopoverView::makeLabel(const QString &text, const QFont &font, bool wrap) const
{
    // The label is made without a parent, and whoever asks for it has to put it into one. It lets
    // mouse events through, so a tap on the text reaches the widgets behind it.
    auto *label = new platform::Label(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(wrap);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColor());
    label->setPalette(palette);
    return label;
}

// ---- class-level constructors ------------------------------------------------

namespace {

// Shows a new popover through `show`, then sets the delegate; a popover that
// found no window to show in is thrown away.
template<typename Show>
PopoverView *make(PopoverViewDelegate *delegate, bool delegateFirst, Show show)
{
    // With delegateFirst the delegate is already in place while `show` runs; otherwise it is set
    // just afterwards.
    auto *popover = new PopoverView;
    if (delegateFirst)
        popover->setDelegate(delegate);
    show(popover);
    popover->setDelegate(delegate);
    // showAtPoint returns before it sets the top view when there is no window or no content, so a
    // missing top view means that nothing was shown.
    if (!popover->topView()) {
        delete popover;
        return nullptr;
    }
    return popover;
}

} // namespace

// The static overloads differ in the content they hand to make, and return null when nothing could
// be shown. A returned popover deletes itself after its dismissal, so a caller that keeps the
// pointer has to drop it by the time popoverViewDidDismiss is called.
PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QString &text,
                                             PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, text); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title, const QString &text,
                                             PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, title, text); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QList<QWidget *> &viewArray,
                                             PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, viewArray); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                             const QList<QWidget *> &viewArray, PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, title, viewArray); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray,
                                             PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, stringArray); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                             const QStringList &stringArray, PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, title, stringArray); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray,
                                             const QList<QImage> &imageArray, PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, stringArray, imageArray); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                             const QStringList &stringArray, const QList<QImage> &imageArray,
                                             PopoverViewDelegate *delegate)
{
    return make(delegate, false,
                [&](PopoverView *p) { p->showAtPoint(point, inView, title, stringArray, imageArray); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, const QString &title,
                                             QWidget *contentView, PopoverViewDelegate *delegate)
{
    return make(delegate, false, [&](PopoverView *p) { p->showAtPoint(point, inView, title, contentView); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, QWidget *contentView,
                                             PopoverViewDelegate *delegate)
{
    // The one overload that sets the delegate before showing.
    return make(delegate, true, [&](PopoverView *p) { p->showAtPoint(point, inView, contentView); });
}

PopoverView *PopoverView::showPopoverAtPoint(QPointF point, QWidget *inView, QWidget *contentView,
                                             const QSizeF &contentMaxSize, PopoverViewDelegate *delegate)
{
    return make(delegate, false,
                [&](PopoverView *p) { p->showAtPoint(point, inView, contentView, contentMaxSize); });
}

// ---- content kinds ------------------------------------------------------

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QString &text)
{
    // On a window 375 wide the text wraps at 375 - 4 * 8 = 343. The lower limit of 1 keeps the
    // rectangle from turning empty or negative in a very narrow window.
    const qreal width = screenSize().width() - 4 * mMetrics.horizontalMargin;
    const QRectF bounds = QFontMetricsF(bodyFont()).boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1000),
                                                                 Qt::TextWordWrap | Qt::AlignCenter, text);
    QLabel *label = makeLabel(text, bodyFont(), true);
    // showRows reads the size of a row as it stands, so the label has to be sized before it is
    // passed on.
    label->resize(ceilSize(bounds.size()));
    showAtPoint(point, inView, QList<QWidget *>{label});
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QString &title, const QString &text)
{
    const qreal width = screenSize().width() - 4 * mMetrics.horizontalMargin;
    const QRectF bounds = QFontMetricsF(bodyFont()).boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1000),
                                                                 Qt::TextWordWrap | Qt::AlignCenter, text);
    QLabel *label = makeLabel(text, bodyFont(), true);
    label->resize(ceilSize(bounds.size()));
    showAtPoint(point, inView, title, QList<QWidget *>{label});
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QList<QWidget *> &viewArray)
{
    // No title is different from an empty one: with an empty title the rows still start one
    // boxPadding lower.
    showRows(point, inView, std::nullopt, viewArray);
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QString &title, const QList<QWidget *> &viewArray)
{
    showRows(point, inView, title, viewArray);
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray)
{
    showRows(point, inView, std::nullopt, makeButtons(stringArray));
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QString &title, const QStringList &stringArray)
{
    showRows(point, inView, title, makeButtons(stringArray));
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QStringList &stringArray,
                              const QList<QImage> &imageArray)
{
    showRows(point, inView, std::nullopt, makeTempViewsWithStrings(stringArray, imageArray));
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QString &title, const QStringList &stringArray,
                              const QList<QImage> &imageArray)
{
    showRows(point, inView, title, makeTempViewsWithStrings(stringArray, imageArray));
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, const QString &title, QWidget *contentView)
{
    // Without a content view the row list is empty and the popover shows its title alone.
    showRows(point, inView, title, contentView ? QList<QWidget *>{contentView} : QList<QWidget *>{});
}

void PopoverView::showAtPoint(QPointF point, QWidget *inView, QWidget *contentView, const QSizeF &contentMaxSize)
{
    if (contentView) {
        // The limit can only shrink the view, and each side separately: 300 by 100 with a limit of
        // 200 by 200 becomes 200 by 100. The caller's widget itself is resized.
        const QSize size = contentView->size();
        contentView->resize(std::min(size.width(), int(contentMaxSize.width())),
                            std::min(size.height(), int(contentMaxSize.height())));
    }
    showAtPoint(point, inView, contentView);
}

QList<QWidget *> PopoverView::makeButtons(const QStringList &strings)
{
    QList<QWidget *> buttons;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        auto *button = new PopoverButton(strings.at(i));
        button->setFont(bodyFont());
        // The size is set here because the layout takes row->size() and does not ask for a size
        // hint.
        button->resize(ceilSize(QFontMetricsF(bodyFont()).size(Qt::TextSingleLine, strings.at(i))));
        button->setNormalTitleColor(textColor());
        button->setHighlightedTitleColor(highlightedTextColor());
        // Without a selected colour the button falls back to its normal one.
        if (mSelectedTitleColorValue.isValid())
            button->setSelectedTitleColor(mSelectedTitleColorValue);
        button->setSelected(mSelectedIndex == i);
        // With the popover as context the connection ends together with it. The button is passed
        // instead of its index, which didTapButton looks up in mSubviewsArray.
        connect(button, &QAbstractButton::clicked, this, [this, button] { didTapButton(button); });
        buttons.append(button);
    }
    return buttons;
}

// Builds rows with a picture above a centred text. They are plain widgets, not buttons, so their
// taps are found by position in tapped.
QList<QWidget *> PopoverView::makeTempViewsWithStrings(const QStringList &strings, const QList<QImage> &images)
{
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < strings.size(); ++i) {
        QLabel *label = makeLabel(strings.at(i), bodyFont(), false);
        label->resize(ceilSize(QFontMetricsF(bodyFont()).size(Qt::TextSingleLine, strings.at(i))));
        // The image list may be shorter than the strings; the rows left over get a picture of zero
        // size.
        const QImage image = i < images.size() ? images.at(i) : QImage();
        // Converts pixels to points: an image of 80 by 80 pixels with a ratio of 2 takes 40 by 40.
        const QSize imageSize = image.isNull() ? QSize(0, 0) : (QSizeF(image.size()) / image.devicePixelRatio()).toSize();

        const int width = std::max(imageSize.width(), label->width());
        // With paddings of 5 each, a picture 40 high and a label 20 high, the row is 70 high; the
        // picture starts at 5 and the label at 50.
        const int height = int(label->height() + mImageTopPaddingValue + mImageBottomPaddingValue + imageSize.height());
        auto *row = new QWidget;
        row->setAttribute(Qt::WA_TranslucentBackground);
        row->resize(width, height);
        auto *picture = new platform::Label(row);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The pixmap is fitted to the geometry set below, which is in points.
        picture->setScaledContents(true);
        if (!image.isNull())
            picture->setPixmap(QPixmap::fromImage(image));
        picture->setGeometry(int(std::floor(width / 2.0 - imageSize.width() / 2.0)), int(mImageTopPaddingValue),
                             imageSize.width(), imageSize.height());
        label->setParent(row);
        label->move(int(std::floor(width / 2.0 - label->width() / 2.0)),
                    int(imageSize.height() + mImageBottomPaddingValue + mImageTopPaddingValue));
        rows.append(row);
    }
    return rows;
}

// The common end of the text, string, picture and view-list overloads: it measures the rows, has
// layoutRows compute their frames, moves them into a new container and shows that as the content.
// The rows become the container's children, so they are deleted with it.
void PopoverView::showRows(QPointF point, QWidget *inView, const std::optional<QString> &title,
                           const QList<QWidget *> &rows)
{
    auto *container = new QWidget;
    container->setAttribute(Qt::WA_TranslucentBackground);

    QList<QSizeF> sizes;
    QList<bool> stretch;
    for (QWidget *row : rows) {
        sizes.append(QSizeF(row->size()));
        // A row stretches when its mask is exactly FlexibleWidth; a mask with further flags leaves
        // it centred at its own width.
        stretch.append(platform::Autoresizing::mask(row) == platform::Autoresizing::Mask(platform::Autoresizing::FlexibleWidth));
    }

    QLabel *titleLabel = nullptr;
    std::optional<QSizeF> titleSize;
    if (title) {
        titleLabel = makeLabel(*title, titleFont(), false);
        titleSize = QSizeF(ceilSize(QFontMetricsF(titleFont()).size(Qt::TextSingleLine, *title)));
        // Set to zero outright so that layoutRows adds no line height and no second padding for an
        // empty title.
        if (title->isEmpty())
            titleSize = QSizeF(0, 0);
    }

    const PopoverRows layout = PopoverLayout::layoutRows(mMetrics, sizes, stretch, titleSize, mShowDividersValue,
                                                         mBoxFrame.left());
    // Sized before the rows go in, so that rows with autoresizing masks
    // don't follow the container's first resize.
    container->resize(ceilSize(layout.size));
    // The frames have the same order and count as the rows. Changing the parent hides a widget, so
    // show has to follow.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows.at(i)->setParent(container);
        rows.at(i)->setGeometry(layout.frames.at(i).toRect());
        rows.at(i)->show();
    }
    if (titleLabel) {
        titleLabel->setParent(container);
        titleLabel->setGeometry(layout.titleFrame->toRect());
        titleLabel->show();
        // mTitleView is set just for a title that takes up room. The status messages and the title
        // gradient depend on it and leave the title alone otherwise.
        if (titleSize->height() > 0)
            mTitleView = titleLabel;
    }
    // The dividers and their flag have to be set before showAtPoint, which grabs a picture of the
    // popover and would otherwise miss them.
    mDividerRects = layout.dividers;
    mShowDividerRects = mShowDividersValue;
    mSubviewsArray = rows;
    showAtPoint(point, inView, container);
}

// ---- placement ------------------------------------------------------------

void PopoverView::showAtPoint(QPointF point, QWidget *inView, QWidget *contentView)
{
    // Without a window or content nothing is shown. Content that has no parent is deleted here, as
    // nobody else would own it, while content with a parent is left to that parent.
    QWidget *top = findTopView();
    if (!top || !contentView) {
        if (contentView && !contentView->parent())
            contentView->deleteLater();
        return;
    }
    // setupLayout reads the content and the top view from these members, so they are set first.
    mContentView = contentView;
    mParentView = inView;
    mTopView = top;
    setupLayout(point, inView);

    // Appearance: from a tenth of the size, slightly past full size, back.
    startSnapshotAnimation(0.2, 0.1, 1.05, 0.0, 1.0, [this] {
        startSnapshotAnimation(0.08, 1.05, 1.0, 1.0, 1.0, [this] { endSnapshotAnimation(); });
    });
}

void PopoverView::setupLayout(QPointF point, QWidget *inView)
{
    QWidget *top = mTopView;
    if (!top || !mContentView)
        return;
    // Goes through global coordinates, so inView may sit anywhere in the window. With a null
    // inView, or the top view itself, the point is taken as it is.
    const QPointF inTop = inView && inView != top ? QPointF(top->mapFromGlobal(inView->mapToGlobal(point))) : point;
    PopoverMetrics metrics = mMetrics;
    QSizeF contentSize(mContentView->size());
    const QMargins insets = mBackgroundClass.contentViewInsets;
    if (mBackgroundClass.make) {
        // The background's box: the content and the class's insets, no
        // padding, the class's arrow.
        metrics.arrowHeight = mBackgroundClass.arrowHeight;
        metrics.boxPadding = 0;
        // The insets take over the role of the padding: they are added to the size here and
        // removed again from the box to get the content's frame.
        contentSize += QSizeF(insets.left() + insets.right(), insets.top() + insets.bottom());
    }
    const PopoverPlacement placement = PopoverLayout::place(metrics, inTop, QRectF(top->rect()), contentSize);
    mArrowPoint = placement.arrowPoint;
    mBoxFrame = placement.boxFrame;
    mAbove = placement.above;
    mAnchorPoint = placement.anchorPoint;

    // The popover covers the top view from its origin, so the box and arrow from place can be used
    // as its own coordinates without conversion. Changing the parent hides it, hence the show
    // below.
    setParent(top);
    setGeometry(top->rect());
    QRectF contentFrame = placement.contentFrame;
    if (mBackgroundClass.make) {
        contentFrame = mBoxFrame.marginsRemoved(QMarginsF(insets));
        // Made on the first layout and reused when the popover is moved.
        if (!mBackgroundView)
            mBackgroundView = mBackgroundClass.make(this);
        mBackgroundView->setGeometry(mBoxFrame.toRect());
        // Sent to the back so that the content stays above it, and kept hidden while the snapshot
        // is drawn in its place.
        mBackgroundView->lower();
        mBackgroundView->setVisible(!mSnapshotAnimating);
    }
    mContentView->setParent(this);
    mContentView->setGeometry(contentFrame.toRect());
    mContentView->show();
    raise();
    show();
    update();

    // Created once, because setupLayout also runs for each new position and a second recognizer
    // would report the same tap again. It delivers the location in the popover's coordinates, as
    // tapped expects.
    if (!mTapRecognizer) {
        mTapRecognizer = new platform::TapGestureRecognizer(this, [this](platform::GestureRecognizer *recognizer) {
            tapped(recognizer->locationInView(this));
        });
        // Rows keep their own touches: buttons still click.
        mTapRecognizer->setCancelsTouchesInView(false);
    }
}

// Moves a popover that is already showing. It does nothing before the first showing or once the
// dismissal has begun.
void PopoverView::layoutAtPoint(QPointF point, QWidget *inView)
{
    if (!mTopView || mDismissing)
        return;
    mParentView = inView;
    setupLayout(point, inView);
    // Scale 1 at both ends makes this a plain fade-in at the new place.
    startSnapshotAnimation(0.2, 1.0, 1.0, 0.0, 1.0, [this] { endSnapshotAnimation(); });
}

void PopoverView::animateRotationToNewPoint(QPointF point, QWidget *inView, double)
{
    // The duration passed in is not used; the fade takes the 0.2 s set in layoutAtPoint.
    layoutAtPoint(point, inView);
}

// ---- animation --------------------------------------------------------------

void PopoverView::startSnapshotAnimation(double seconds, qreal fromScale, qreal toScale, qreal fromOpacity,
                                         qreal toOpacity, std::function<void()> done)
{
    // Just the first animation of a chain takes the picture: the second step of the appearance,
    // and a dismissal that interrupts it, go on with the same one. The grab has to come before the
    // hiding, since it also renders the child widgets.
    if (!mSnapshotAnimating) {
        // A picture of the finished popover, drawn scaled while the real
        // rows wait hidden.
        mSnapshot = grab();
        if (mContentView)
            mContentView->hide();
        if (mBackgroundView)
            mBackgroundView->hide();
        mSnapshotAnimating = true;
    }
    // The start values apply at once, so the popover is not painted at another size before the
    // first step arrives.
    mAnimationScale = fromScale;
    mAnimationOpacity = fromOpacity;
    update();
    // A newer animation (a dismissal during the appearance) silences the
    // older one's steps and its completion.
    const quint64 generation = ++mAnimationGeneration;
    ViewAnimation::animate(
        this, seconds,
        [this, generation, fromScale, toScale, fromOpacity, toOpacity](qreal p) {
            if (generation != mAnimationGeneration)
                return;
            mAnimationScale = ViewAnimation::interpolate(fromScale, toScale, p);
            mAnimationOpacity = ViewAnimation::interpolate(fromOpacity, toOpacity, p);
            update();
        },
        [this, generation, done = std::move(done)] {
            if (generation == mAnimationGeneration && done)
                done();
        });
}

void PopoverView::endSnapshotAnimation()
{
    // Hands over from the picture to the live widgets. With the flag off again, the next animation
    // takes a new picture of what is showing by then.
    mSnapshotAnimating = false;
    mSnapshot = QPixmap();
    mAnimationScale = 1;
    mAnimationOpacity = 1;
    if (mContentView)
        mContentView->show();
    if (mBackgroundView)
        mBackgroundView->show();
    update();
}

void PopoverView::dismiss(bool animated)
{
    // mDismissing stays set, so a second tap during the fade does nothing and the delegate hears
    // of one dismissal.
    if (mDismissing)
        return;
    mDismissing = true;
    // Without an animation everything happens inside this call, so the delegate is told before
    // dismiss returns.
    if (!animated || !isVisible()) {
        dismissComplete();
        return;
    }
    // A dismissal during the appearance goes on from the present values: at scale 0.6 it shrinks
    // from 0.6 to 0.1 instead of jumping to full size first.
    startSnapshotAnimation(0.3, mSnapshotAnimating ? mAnimationScale : 1.0, 0.1,
                           mSnapshotAnimating ? mAnimationOpacity : 1.0, 0.1, [this] { dismissComplete(); });
}

void PopoverView::dismissComplete()
{
    // The popover is off the top view before the delegate hears of it. The deletion is deferred
    // because this can run inside the popover's own animation callback, and the delegate still
    // receives a valid pointer.
    hide();
    setParent(nullptr);
    if (mDelegate)
        mDelegate->popoverViewDidDismiss(this);
    deleteLater();
}

// ---- touches and selection --------------------------------------------------

void PopoverView::mousePressEvent(QMouseEvent *event)
{
    // The popover covers the top view: nothing beneath gets the touch.
    event->accept();
}

void PopoverView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void PopoverView::tapped(QPointF location)
{
    if (mDismissing || !mContentView)
        return;
    // Row frames are relative to the content: with the content at (40, 120) a tap at (60, 150) is
    // looked up at (20, 30).
    const QPointF inContent = location - QPointF(mContentView->pos());
    for (qsizetype i = 0; i < mSubviewsArray.size(); ++i) {
        QWidget *row = mSubviewsArray.at(i);
        if (!QRectF(row->geometry()).contains(inContent))
            continue;
        // A button reports its own taps.
        if (qobject_cast<PopoverButton *>(row))
            return;
        // Without a delegate a tap on a row has no effect, and it does not dismiss the popover
        // either.
        if (mDelegate) {
            setSelectedIndex(int(i));
            mDelegate->popoverView(this, int(i));
        }
        return;
    }
    // Taps on the title or in a gap between rows are ignored. The box's padding and the arrow lie
    // outside the content, so a tap there dismisses like one beside the box.
    if (!QRectF(mContentView->rect()).contains(inContent))
        dismiss(true);
}

void PopoverView::didTapButton(QWidget *button)
{
    // The position in mSubviewsArray is the index the delegate gets. The selection moves first, so
    // the delegate already finds the new one.
    const qsizetype index = mSubviewsArray.indexOf(button);
    if (index < 0 || !mDelegate)
        return;
    setSelectedIndex(int(index));
    mDelegate->popoverView(this, int(index));
}

void PopoverView::setSelectedIndex(int index)
{
    // The range check also guards the at call below; before any rows are shown the list is empty
    // and each index is ignored.
    if (index == mSelectedIndex || index < 0 || index >= mSubviewsArray.size())
        return;
    // Rows other than PopoverButton have no selected look, so for them the index stays as it was.
    auto *next = qobject_cast<PopoverButton *>(mSubviewsArray.at(index));
    if (!next)
        return;
    // The old index may stand for no selection or lie beyond the present rows, so it is checked
    // before use.
    if (mSelectedIndex >= 0 && mSelectedIndex < mSubviewsArray.size()) {
        if (auto *old = qobject_cast<PopoverButton *>(mSubviewsArray.at(mSelectedIndex)))
            old->setSelected(false);
    }
    next->setSelected(true);
    mSelectedIndex = index;
}

void PopoverView::setMSelectedTitleColor(const QColor &color)
{
    mSelectedTitleColorValue = color;
    updateSelecteColor();
}

void PopoverView::updateSelecteColor()
{
    for (QWidget *row : std::as_const(mSubviewsArray)) {
        if (auto *button = qobject_cast<PopoverButton *>(row)) {
            // An invalid colour has to overwrite the one set earlier, or the buttons would keep
            // it; the normal colour makes a selected row look like the others.
            button->setSelectedTitleColor(mSelectedTitleColorValue.isValid() ? mSelectedTitleColorValue
                                                                             : button->normalTitleColor());
            button->update();
        }
    }
}

// ---- status displays ------------------------------------------------------

void PopoverView::fadeRows(double seconds)
{
    if (!mSubviewsArray.isEmpty()) {
        // Guarded pointers, because a row may be deleted while the fade is still running.
        QList<QPointer<QWidget>> rows;
        for (QWidget *row : std::as_const(mSubviewsArray))
            rows.append(row);
        ViewAnimation::animate(this, seconds, [rows](qreal p) {
            for (const QPointer<QWidget> &row : rows) {
                // Taking the smaller value keeps a second fade from bringing rows back: a row at
                // 0.3 stays there when the new fade stands at 0.8.
                if (row)
                    setOpacity(row, std::min(opacityOf(row), 1.0 - p));
            }
        });
    }
    // The dividers are painted by the popover and not by the rows, so they vanish at once instead
    // of fading.
    mShowDividerRects = false;
    update();
}

void PopoverView::showActivityIndicatorWithMessage(const QString &message)
{
    if (!mContentView)
        return;
    if (mTitleView)
        mTitleView->setText(message);
    fadeRows(0.2);
    // An indicator from an earlier call is deleted at once, so two do not spin on top of each
    // other.
    if (mActivityIndicator)
        delete mActivityIndicator.data();
    auto *indicator = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::Gray, mContentView);
    // It has to stay visible after stopping, because hideActivityIndicatorWithMessage stops it
    // first and then fades it out.
    indicator->setHidesWhenStopped(false);
    const QRectF bounds(mContentView->rect());
    // 20 by 20, with its centre 20 points below the content's: in content of 200 by 100 it starts
    // at (90, 60).
    indicator->setGeometry(QRectF(bounds.center().x() - 10, bounds.center().y() - 10 + 20, 20, 20).toRect());
    indicator->show();
    indicator->startAnimating();
    mActivityIndicator = indicator;
}

void PopoverView::hideActivityIndicatorWithMessage(const QString &message)
{
    if (mTitleView)
        mTitleView->setText(message);
    QPointer<platform::ActivityIndicatorView> indicator = mActivityIndicator;
    // The member is cleared before the fade, so a new indicator can be shown meanwhile without
    // touching the old one, which deletes itself at the end.
    mActivityIndicator = nullptr;
    if (!indicator)
        return;
    indicator->stopAnimating();
    ViewAnimation::animate(
        indicator, 0.1, [indicator](qreal p) { setOpacity(indicator, 1.0 - p); },
        [indicator] {
            if (indicator)
                indicator->deleteLater();
        });
}

void PopoverView::showImage(const QImage &image, const QString &message)
{
    if (!mContentView || image.isNull())
        return;
    const QSizeF size = QSizeF(image.size()) / image.devicePixelRatio();
    const QRectF bounds(mContentView->rect());
    // A title pushes the picture 20 points down. For a picture of 40 by 40 in content of 200 by
    // 120 it then starts at (80, 60), without a title at (80, 40).
    const qreal d = mTitleView ? 20 : 0;
    const QRectF full(std::floor(bounds.center().x() - size.width() / 2),
                      std::floor(bounds.center().y() - size.height() / 2 + d), size.width(), size.height());
    auto *picture = new platform::Label(mContentView);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture->setScaledContents(true);
    picture->setPixmap(QPixmap::fromImage(image));
    // Made transparent and small before show, so that it does not flash at full size during the
    // pause.
    setOpacity(picture, 0);
    placeScaled(picture, full, 0.1);
    picture->show();
    // The rows fade within the same 0.2 s that the picture waits, so the two do not overlap.
    fadeRows(0.2);
    // A null message keeps the title as it is, which showSuccess and showError rely on.
    if (!message.isNull() && mTitleView)
        mTitleView->setText(message);
    // A 0.2 s pause, then 0.2 s to full size, easing out.
    QPointer<QLabel> target = picture;
    ViewAnimation::animate(
        picture, 0.4,
        [target, full](qreal p) {
            if (!target)
                return;
            // The first half of the time maps to 0, which is the pause. At p = 0.75 the curve gets
            // 0.5 and returns 0.75, so the scale is 0.1 + 0.9 * 0.75 = 0.775. The animation itself
            // runs linearly, or the pause would not take exactly half.
            const qreal q = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(std::clamp((p - 0.5) * 2, 0.0, 1.0));
            setOpacity(target, q);
            placeScaled(target, full, 0.1 + 0.9 * q);
        },
        {}, QEasingCurve::Linear);
}

void PopoverView::showSuccess()
{
    showImage(successImage(), QString());
}

void PopoverView::showError()
{
    showImage(errorImage(), QString());
}

// ---- drawing --------------------------------------------------------------

void PopoverView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (mSnapshotAnimating && !mSnapshot.isNull()) {
        painter.setOpacity(mAnimationOpacity);
        // Moving the arrow tip to the origin and back makes it the fixed point: at scale 0.1
        // something 100 points from the tip is drawn 10 points from it.
        painter.translate(mArrowPoint);
        painter.scale(mAnimationScale, mAnimationScale);
        painter.translate(-mArrowPoint);
        painter.drawPixmap(0, 0, mSnapshot);
        return;
    }
    drawBubble(painter);
}

void PopoverView::drawBubble(QPainter &painter)
{
    // A background view draws the popover's look itself.
    if (mBoxFrame.isNull() || mBackgroundView)
        return;
    const QRectF box = mBoxFrame;
    const qreal h = mMetrics.arrowHeight;
    const QPainterPath outline = PopoverLayout::outline(mMetrics, box, mArrowPoint, mAbove);

    // Shadow: the outline one point lower, softened over the blur radius,
    // drawn only outside the box so that it never shows through the fill.
    painter.save();
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    painter.setClipPath(outside.subtracted(outline));
    const QPainterPath shadow = outline.translated(0, 1);
    // A blur of 3 gives strokes 6, 4 and 2 wide, reaching 3, 2 and 1 points outwards, each with a
    // quarter of the alpha. They overlap near the outline, so the shadow is darkest there and
    // thins out. At least one stroke is drawn.
    const int steps = std::max(1, int(std::ceil(mShadowBlurValue)));
    for (int i = steps; i >= 1; --i) {
        QColor colour(0, 0, 0);
        colour.setAlphaF(float(mShadowAlphaValue / (steps + 1)));
        painter.setPen(QPen(colour, 2.0 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shadow);
    }
    // Outside the clipped box this fill shows as the narrow strip by which the shadow lies lower.
    painter.setPen(Qt::NoPen);
    QColor shadowColour(0, 0, 0);
    shadowColour.setAlphaF(float(mShadowAlphaValue));
    painter.setBrush(shadowColour);
    painter.drawPath(shadow);
    // Removes the clip, which would otherwise keep the box itself from being painted.
    painter.restore();

    // The box and arrow in one gradient.
    const qreal midX = box.center().x();
    // The gradient spans the arrow too: with the box below the point, its top at 112 and an arrow
    // of 12, it starts at 100.
    QLinearGradient fill(QPointF(midX, mAbove ? box.top() : box.top() - h),
                         QPointF(midX, mAbove ? box.bottom() + h : box.bottom()));
    fill.setColorAt(0, mGradientTopColorValue);
    fill.setColorAt(1, mGradientBottomColorValue);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(outline);

    if (mDrawTitleGradientValue && mTitleView) {
        // One padding above the title and one below: a title 20 high gives a band of 40, and the
        // rows begin 10 points further down.
        const qreal band = 2 * mMetrics.boxPadding + mTitleView->height();
        if (band > 0) {
            QLinearGradient title(QPointF(midX, mAbove ? box.top() : box.top() - h), QPointF(midX, box.top() + band));
            title.setColorAt(0, mGradientTitleTopColorValue);
            title.setColorAt(1, mGradientTitleBottomColorValue);
            painter.setBrush(title);
            painter.drawPath(PopoverLayout::titleBand(mMetrics, box, mArrowPoint, mAbove, band));
            painter.fillRect(QRectF(box.left(), box.top() + band, box.width(), 0.5),
                             QColor::fromRgbF(0.741f, 0.741f, 0.741f, 0.5f));
        }
    }

    // Two flags decide here: the caller's setting, and the one fadeRows turns off during a status
    // display.
    if (mShowDividersValue && mShowDividerRects && !mDividerRects.isEmpty() && mContentView) {
        // The divider frames are in the content's coordinates and have to be moved by its position
        // to be painted on the popover.
        const QPointF origin = mContentView->pos();
        for (const QRectF &divider : std::as_const(mDividerRects))
            painter.fillRect(divider.translated(origin), mDividerColorValue);
    }
}
