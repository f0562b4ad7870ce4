#pragma once

#include <QImage>
#include <QWidget>

class ZeltPhotoBrowser;

namespace platform {
class ActivityIndicatorView;
}

// One page of the picture viewer: the picture fitted to the page (a double
// click zooms it to twice that and back), a spinner while it loads, and a
// plain failure message when it could not be had.
class ZeltPhotoPageView : public QWidget
{
    Q_OBJECT
public:
    // The index of a page that shows none.
    static constexpr int kNoIndex = -1;

    explicit ZeltPhotoPageView(ZeltPhotoBrowser *browser, QWidget *parent = nullptr);
    ~ZeltPhotoPageView() override;

    int index() const { return mIndex; }
    // Takes the page's picture from the viewer (imageAtIndex, which starts
    // the load when the picture is not there).
    void setIndex(int index);
    // The picture has arrived; or it could not be had.
    void displayImage();
    void displayImageFailure(const QString &reason);
    bool isShowingFailure() const { return mFailed; }
    bool hasImage() const { return !mImage.isNull() || !mFitted.isNull(); }
    // The box (device pixels) the picture is fitted to at zoom 1.
    QSize fittingSize() const;
    // The zoom limits for the page's size.
    void setMaxMinZoomScalesForCurrentBounds();
    qreal zoomScale() const { return mZoom; }

Q_SIGNALS:
    // The picture was painted.
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ZeltPhotoBrowser *mBrowser;
    int mIndex = kNoIndex;
    QImage mImage;
    // The picture made for the page's size, when the photo made one; it may
    // come before the full picture.
    QImage mFitted;
    QSize mFittedBounds;
    bool mFailed = false;
    QString mFailure;
    qreal mZoom = 1.0;
    // What is drawn, made once per size, zoom and picture.
    QPixmap mScaled;
    QSize mScaledBounds;
    platform::ActivityIndicatorView *mSpinner = nullptr;
};
