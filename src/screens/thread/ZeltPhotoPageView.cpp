#include "screens/thread/ZeltPhotoPageView.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "screens/thread/ZeltPhoto.h"
#include "screens/thread/ZeltPhotoBrowser.h"

#include <QMouseEvent>
#include <QPainter>

ZeltPhotoPageView::ZeltPhotoPageView(ZeltPhotoBrowser *browser, QWidget *parent) : QWidget(parent), mBrowser(browser)
{
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    mSpinner = new platform::ActivityIndicatorView(platform::ActivityIndicatorView::Style::WhiteLarge, this);
    mSpinner->setHidesWhenStopped(true);
}

ZeltPhotoPageView::~ZeltPhotoPageView() = default;

void ZeltPhotoPageView::setIndex(int index)
{
    mIndex = index;
    mImage = QImage();
    mFitted = QImage();
    mScaled = QPixmap();
    mFailed = false;
    mFailure = QString();
    mZoom = 1.0;
    if (index != kNoIndex)
        displayImage();
    update();
}

void ZeltPhotoPageView::displayImage()
{
    if (mIndex == kNoIndex || !mBrowser)
        return;
    const QImage image = mBrowser->imageAtIndex(mIndex);
    const QSize bounds = fittingSize();
    const QImage fitted = mBrowser->fittedImageAtIndex(mIndex, bounds);
    if (image.isNull() && fitted.isNull()) {
        if (!mFailed)
            mSpinner->startAnimating();
        return;
    }
    mSpinner->stopAnimating();
    mFailed = false;
    if (image.cacheKey() != mImage.cacheKey() || fitted.cacheKey() != mFitted.cacheKey()) {
        mImage = image;
        mFitted = fitted;
        mFittedBounds = bounds;
        mScaled = QPixmap();
    }
    update();
}

QSize ZeltPhotoPageView::fittingSize() const
{
    return size() * devicePixelRatioF();
}

void ZeltPhotoPageView::displayImageFailure(const QString &reason)
{
    mSpinner->stopAnimating();
    mImage = QImage();
    mFitted = QImage();
    mScaled = QPixmap();
    mFailed = true;
    mFailure = reason;
    update();
}

void ZeltPhotoPageView::setMaxMinZoomScalesForCurrentBounds()
{
    mZoom = 1.0;
    mScaled = QPixmap();
    update();
}

void ZeltPhotoPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mScaled = QPixmap();
    mSpinner->move((width() - mSpinner->width()) / 2, (height() - mSpinner->height()) / 2);
}

void ZeltPhotoPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (mFailed) {
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        QFont font = painter.font();
        font.setPixelSize(15);
        painter.setFont(font);
        const QString text = QStringLiteral("图片加载失败") + (mFailure.isEmpty() ? QString() : QLatin1Char('\n') + mFailure);
        painter.drawText(rect().adjusted(20, 0, -20, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize bounds = size() * (mZoom * dpr);
    if (mScaled.isNull() || mScaledBounds != bounds) {
        // The picture made for this size is drawn as it is; else the best
        // picture there is gets scaled here.
        const QImage &source = mImage.isNull() ? mFitted : mImage;
        if (source.isNull())
            return;
        const QSize target = ZeltPhoto::fittedSize(source.size(), bounds);
        if (!mFitted.isNull() && mFittedBounds == bounds)
            mScaled = QPixmap::fromImage(mFitted);
        else if (target == source.size())
            mScaled = QPixmap::fromImage(source);
        else
            mScaled =
                QPixmap::fromImage(source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        mScaled.setDevicePixelRatio(dpr);
        mScaledBounds = bounds;
    }
    const QSizeF shown = QSizeF(mScaled.size()) / dpr;
    painter.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), mScaled);
    Q_EMIT painted();
}

void ZeltPhotoPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!hasImage()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    mZoom = mZoom > 1.0 ? 1.0 : 2.0;
    mScaled = QPixmap();
    update();
}
