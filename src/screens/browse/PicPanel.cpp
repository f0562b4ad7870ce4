/*
 * Shows one picture in a white frame with a shadow, or a spinner while there is none. displayImage
 * switches between the two and builds each view when first needed. The first picture starts the
 * pop-up animation, which then drives the picture's geometry; at other times resizeEvent sets it
 * from imageFrame.
 */
#include "screens/browse/PicPanel.h"

#include "platform/Animations.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <QGraphicsDropShadowEffect>
#include <QPixmap>
#include <QVariantAnimation>

namespace {

constexpr int kBorder = 5;
const QSize kImageSize(260, 170);
constexpr int kSpinnerSize = 20;

} // namespace

PicPanel::PicPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

PicPanel::~PicPanel()
{
    if (mPopUp)
        mPopUp->stop();
}

platform::ActivityIndicatorView *PicPanel::active() const
{
    return mActive;
}

QRect PicPanel::imageFrame() const
{
    // On a 375-point page the left edge is (375 - 260) / 2 = 57. On a page narrower than 260 it
    // turns negative and the picture overhangs both sides.
    return QRect((width() - kImageSize.width()) / 2, 5, kImageSize.width(), kImageSize.height());
}

void PicPanel::displayImage(const QImage &image)
{
    if (!mImageView) {
        mImageView = new platform::Label(this);
        mImageView->setObjectName(QStringLiteral("picPanelImage"));
        mImageView->setScaledContents(true);
        mImageView->setStyleSheet(
            QStringLiteral("QLabel { background: transparent; border: %1px solid white; }").arg(kBorder));
        auto *shadow = new QGraphicsDropShadowEffect(mImageView);
        shadow->setOffset(0, 1);
        shadow->setBlurRadius(6);
        shadow->setColor(QColor(0, 0, 0, 128));
        mImageView->setGraphicsEffect(shadow);
        mImageView->setGeometry(imageFrame());
    }
    if (!image.isNull()) {
        mImageView->setPixmap(QPixmap::fromImage(image));
        mImageView->show();
        if (mActive) {
            mActive->stopAnimating();
            mActive->deleteLater();
            // Clear the pointer now: deleteLater acts later, and a null image arriving before then
            // would otherwise reuse a spinner about to go.
            mActive = nullptr;
        }
        // The flag belongs to the panel, not the picture, and is not reset, so a recycled panel
        // shows later pictures without the pop-up.
        if (!mAnimted) {
            mAnimted = true;
            attachPopUpAnimation();
        }
        return;
    }
    if (!mActive) {
        mActive = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::White, this);
        mActive->setObjectName(QStringLiteral("picPanelSpinner"));
        mActive->setHidesWhenStopped(true);
        mActive->setGeometry((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2, kSpinnerSize,
                             kSpinnerSize);
    }
    mImageView->hide();
    mActive->show();
    mActive->raise();
    mActive->startAnimating();
}

void PicPanel::attachPopUpAnimation()
{
    if (!mImageView)
        return;
    if (mPopUp)
        mPopUp->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(platform::Animations::duration(kPopUpMs));
    animation->setStartValue(0.5);
    animation->setKeyValueAt(0.5, 1.2);
    animation->setKeyValueAt(0.9, 0.9);
    animation->setEndValue(1.0);
    const QRect target = imageFrame();
    QPointer<QLabel> view = mImageView;
    connect(animation, &QVariantAnimation::valueChanged, this, [view, target](const QVariant &value) {
        if (!view)
            return;
        const qreal scale = value.toReal();
        const QSize size(qRound(target.width() * scale), qRound(target.height() * scale));
        QRect frame(QPoint(0, 0), size);
        // Scaling keeps the centre fixed: at 0.5 the 260 by 170 frame becomes 130 by 85 about the
        // same point.
        frame.moveCenter(target.center());
        view->setGeometry(frame);
    });
    // The end state holds: the picture stays at its full frame.
    connect(animation, &QVariantAnimation::finished, this, [view, target] {
        if (view)
            view->setGeometry(target);
    });
    mPopUp = animation;
    // The animation deletes itself on stopping; mPopUp is a QPointer and turns null with it.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PicPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A running pop-up sets the geometry on each step, so a resize leaves the picture to it.
    if (mImageView && (!mPopUp || mPopUp->state() != QAbstractAnimation::Running))
        mImageView->setGeometry(imageFrame());
    if (mActive)
        mActive->move((width() - kSpinnerSize) / 2, (height() - kSpinnerSize) / 2);
}
