#pragma once

#include "foundation/net/DownloadImageDelegate.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "foundation/net/DownloadImage.h"

class QLabel;

// Loads list pictures into image views: the placeholder at once, the picture
// when it arrives, fetched with the page it belongs to as Referer. A view
// shows only the last picture asked for it; pictures are kept in a small
// memory cache by address. Requests run two at a time, behind the pages.
// The addresses come from the list: only those the one address rule lets
// the client fetch are asked (a public-only centre); for another, as for a
// failed download, the placeholder stays. Main thread only.
class ListImageLoader : public QObject, public DownloadImageDelegate
{
    Q_OBJECT
public:
    static ListImageLoader *shared();

    // Shows the placeholder, then the picture at `address` (http or https);
    // `referer` goes with the request when it is not empty.
    void load(QLabel *view, const QString &address, const QString &referer, const QImage &placeholder);
    // The view no longer wants what it asked for.
    void cancel(QLabel *view);
    // The cached picture of an address; null when there is none.
    QImage cachedImage(const QString &address) const;
    // Whether the picture of an address is being fetched.
    bool isFetching(const QString &address) const { return mRunning.contains(address); }

    void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                       const std::optional<HttpError> &error) override;

private:
    explicit ListImageLoader(QObject *parent = nullptr);
    ~ListImageLoader() override;
    static void show(QLabel *view, const QImage &image);

    DownloadImage mCenter;
    QCache<QString, QImage> mCache;
    // What each view waits for.
    QHash<QLabel *, QString> mWanted;
    QHash<QString, bool> mRunning;
    // The views whose end is watched.
    QSet<QLabel *> mWatched;
};
