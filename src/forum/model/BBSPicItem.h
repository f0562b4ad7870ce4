#pragma once

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>

#include "forum/model/BBSItem.h"

class BBSPicItem;
class HttpRequest;

// Told when a picture item's download ends, on the main thread. Either call
// may be left out.
class BBSPicItemDelegate
{
public:
    virtual ~BBSPicItemDelegate() = default;
    virtual void photoDidFinishLoading(BBSPicItem *item) { Q_UNUSED(item); }
    virtual void photoDidFailToLoad(BBSPicItem *item) { Q_UNUSED(item); }
};

// A listed picture that fetches its image itself. The address is archived
// under "imageURL"; the image and the running download are not.
class BBSPicItem : public BBSItem
{
    Q_OBJECT

public:
    BBSPicItem();
    explicit BBSPicItem(const QVariantMap &coder);
    // Cancels a running download.
    ~BBSPicItem() override;

    QString photoURL() const { return mPhotoURL; }
    void setPhotoURL(const QString &value) { mPhotoURL = value; }
    QImage photoImage() const { return mPhotoImage; }
    void setPhotoImage(const QImage &value) { mPhotoImage = value; }
    bool workingInBackground() const { return mWorkingInBackground; }
    // Not owned: its owner clears it before going away.
    BBSPicItemDelegate *delegate() const { return mDelegate; }
    void setDelegate(BBSPicItemDelegate *delegate) { mDelegate = delegate; }
    // The running download, owned; null when none.
    HttpRequest *postRequest() const;

    // Starts fetching the picture (with its own address as Referer), unless a
    // fetch runs, the image is there or there is no address. The address
    // comes from a list: one that the one address rule refuses
    // (ContentAddress::mayFetch, for the address and each redirect) is not
    // asked and fails the fetch.
    void obtainImage();
    // Cancels a running fetch and drops the request.
    void releaseRequest();
    // Drops the image, then the request.
    void releasePhoto();
    bool isImageAvailable() const { return !mPhotoImage.isNull(); }
    QImage image() const { return mPhotoImage; }

    // The body of a finished request: its response bytes, else its download
    // file's contents; empty when it has neither.
    static QByteArray NeedResponseData(const HttpRequest *request);

    // The fetch's callbacks.
    void requestFinished(HttpRequest *request);
    void requestFailed(HttpRequest *request);
    void requestCancel(HttpRequest *request);

    // How long a fetch may stay silent (60 s; tests shorten it).
    static double downloadTimeOutSeconds();
    static void setDownloadTimeOutSeconds(double seconds);

    void encodeWithCoder(QVariantMap &coder) const override;
    // By address when the receiver has one; else by title, or failing that
    // by picture address.
    bool isEqual(const QObject *other) const override;

private:
    // Runs `call` on the main thread and waits for it.
    void onMainThread(const std::function<void()> &call);
    void scheduleRelease();

    QString mPhotoURL;
    QImage mPhotoImage;
    bool mWorkingInBackground = false;
    BBSPicItemDelegate *mDelegate = nullptr;
    QPointer<HttpRequest> mPostRequest;
};
