#include "screens/thread/ZeltPhotoPageView.h"

#include "platform/ui/ActivityIndicatorView.h"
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
    if (image.isNull()) {
        if (!mFailed)
            mSpinner->startAnimating();
        return;
    }
    mSpinner->stopAnimating();
    mFailed = false;
    if (image.cacheKey() != mImage.cacheKey()) {
        mImage = image;
        mScaled = QPixmap();
    }
    update();
}

void ZeltPhotoPageView::displayImageFailure(const QString &reason)
{
    mSpinner->stopAnimating();
    mImage = QImage();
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
    if (mImage.isNull())
        return;
    const qreal dpr = devicePixelRatioF();
    const QSize fitted = mImage.size().scaled(size() * mZoom, Qt::KeepAspectRatio).boundedTo(mImage.size() * mZoom * 4);
    if (mScaled.isNull() || mScaled.size() != fitted * dpr) {
        mScaled = QPixmap::fromImage(mImage.scaled(fitted * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        mScaled.setDevicePixelRatio(dpr);
    }
    const QSizeF shown = QSizeF(mScaled.size()) / dpr;
    painter.drawPixmap(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), mScaled);
    Q_EMIT painted();
}

void ZeltPhotoPageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (mImage.isNull()) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    mZoom = mZoom > 1.0 ? 1.0 : 2.0;
    mScaled = QPixmap();
    update();
}
