#pragma once

#include "foundation/net/ZCDownloadDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

class HttpRequest;

// Downloads one address and tells its delegate (not owned) the result. Only
// the current request reports; one replaced by a new start is ignored.
class ZCDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr double kTimeOutSeconds = 25.0;

    // Null for an empty address.
    static ZCDownload *initWithURL(const QUrl &url, QObject *parent = nullptr);
    ~ZCDownload() override;

    QUrl mURL() const { return mAddress; }
    ZCDownloadDelegate *delegate() const { return mDelegate; }
    void setDelegate(ZCDownloadDelegate *delegate) { mDelegate = delegate; }
    // The current request (kept after it ended, until the next start,
    // cancel or the end of the downloader); null when there is none.
    HttpRequest *connection() const { return mConnection.data(); }

    void startDownload();
    void cancel();

    void requestFinished(HttpRequest *request);
    void requestFailed(HttpRequest *request);

private:
    explicit ZCDownload(const QUrl &url, QObject *parent);

    QUrl mAddress;
    QPointer<HttpRequest> mConnection;
    ZCDownloadDelegate *mDelegate = nullptr;
};
