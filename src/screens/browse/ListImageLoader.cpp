/*
 * Loads list images into labels, with a memory cache and at most one running request per address.
 * load() shows the cached image, or the placeholder while noting which address the label waits
 * for. When the answer arrives, WOptionResult() fills each label still waiting for that address. A
 * label has one wanted address at a time, so a reused row does not receive the image of its
 * earlier one.
 */
#include "screens/browse/ListImageLoader.h"

#include "foundation/net/HttpRequest.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>

namespace {
const QString kAddressKey = QStringLiteral("listImageAddress");
} // namespace

ListImageLoader *ListImageLoader::shared()
{
    // The application owns the loader and deletes it; the QPointer then turns null instead of
    // dangling.
    static QPointer<ListImageLoader> loader;
    if (!loader)
        loader = new ListImageLoader(QCoreApplication::instance());
    return loader;
}

ListImageLoader::ListImageLoader(QObject *parent) : QObject(parent), mCache(100)
{
    mCenter.setMDelegate(this);
    mCenter.setMaxQueueCount(2);
    mCenter.setPublicOnly(true);
}

ListImageLoader::~ListImageLoader()
{
    // The delegate goes first, so cancelled requests have no half-destroyed loader to report to.
    mCenter.setMDelegate(nullptr);
    mCenter.cancelAllNetWorkRequest();
}

void ListImageLoader::show(QLabel *view, const QImage &image)
{
    view->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

QImage ListImageLoader::cachedImage(const QString &address) const
{
    // Hands out a copy, because the cache may delete its own object on a later insert.
    const QImage *image = mCache.object(address);
    return image ? *image : QImage();
}

void ListImageLoader::load(QLabel *view, const QString &address, const QString &referer,
                           const QImage &placeholder)
{
    if (!view)
        return;
    // Comes before any early return, so an older request cannot overwrite what is shown now.
    cancel(view);
    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        show(view, placeholder);
        return;
    }
    if (const QImage cached = cachedImage(address); !cached.isNull()) {
        show(view, cached);
        return;
    }
    show(view, placeholder);
    mWanted.insert(view, address);
    // Connects once per label, however often it is loaded. In the handler the pointer serves only
    // as a key, since the label is already being destroyed.
    if (!mWatched.contains(view)) {
        mWatched.insert(view);
        connect(view, &QObject::destroyed, this, [this, view] {
            mWanted.remove(view);
            mWatched.remove(view);
        });
    }
    // A request for this address is under way, and its answer will serve this label as well.
    if (mRunning.contains(address))
        return;
    mRunning.insert(address, true);
    auto *request = new HttpRequest(url);
    // The exact address string travels with the request, as the result is matched by it.
    request->setUserInfo({{kAddressKey, address}});
    if (!referer.isEmpty())
        request->addRequestHeader("Referer", QUrl(referer).toEncoded());
    mCenter.addOption(request);
}

void ListImageLoader::cancel(QLabel *view)
{
    mWanted.remove(view);
}

void ListImageLoader::WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                                    const std::optional<HttpError> &)
{
    const QString address = request->userInfo().value(kAddressKey).toString();
    // Cleared on failure too, so that a later load() can try the address again.
    mRunning.remove(address);
    const QImage image = result ? QImage::fromData(*result) : QImage();
    if (image.isNull())
        return; // the placeholder stays
    mCache.insert(address, new QImage(image));
    for (auto it = mWanted.begin(); it != mWanted.end();) {
        // Labels that have moved on to another address are passed over and keep waiting for
        // theirs.
        if (it.value() == address) {
            show(it.key(), image);
            it = mWanted.erase(it);
        } else {
            ++it;
        }
    }
}
