#include "screens/posting/SmiliesManager.h"

#include "foundation/AtomicFile.h"
#include "foundation/PropertyList.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"

#include <QFileInfo>
#include <QImage>
#include <QtDebug>

namespace {

const QString kType = QStringLiteral("type");
const QString kSavePath = QStringLiteral("savepath");
const QString kTryCount = QStringLiteral("trycount");

} // namespace

SmiliesManager::SmiliesManager(QObject *parent) : QObject(parent), mPlistPath(appResourcePlistPath())
{
}

SmiliesManager::~SmiliesManager()
{
    cancelDownloadIcons();
}

SmiliesManager *SmiliesManager::defaultCenter()
{
    static SmiliesManager *instance = new SmiliesManager();
    return instance;
}

QString SmiliesManager::appResourcePlistPath()
{
    return Utility::appResourceFile(QStringLiteral("SMICONS.plist"));
}

const QList<QList<SmilePtr>> &SmiliesManager::getAllSmilePages()
{
    if (mPagesRead)
        return mSmilePages;
    mPagesRead = true;
    const std::optional<QVariant> root = PropertyList::readFile(mPlistPath);
    if (!root)
        return mSmilePages;
    const QVariantList pages = root->toMap().value(QStringLiteral("sm_pages")).toList();
    for (const QVariant &page : pages) {
        QList<SmilePtr> smiles;
        const QVariantList entries = page.toList();
        for (const QVariant &entry : entries) {
            const QVariantMap values = entry.toMap();
            auto smile = std::make_shared<Smile>();
            smile->name = values.value(QStringLiteral("name")).toString();
            smile->text = values.value(QStringLiteral("text")).toString();
            smile->url = values.value(QStringLiteral("url")).toString();
            if (values.contains(QStringLiteral("id")))
                smile->idStr = values.value(QStringLiteral("id")).toString();
            smiles.append(smile);
        }
        mSmilePages.append(smiles);
    }
    return mSmilePages;
}

bool SmiliesManager::startDownloadIcons()
{
    mCancel = false;
    if (isReady())
        return true;
    mTotalItem = 0;
    mCurrentItem = 0;
    mGivenUp = 0;
    const QList<QList<SmilePtr>> &pages = getAllSmilePages();
    for (const QList<SmilePtr> &page : pages) {
        mTotalItem += quint32(page.size());
        for (const SmilePtr &smile : page) {
            const QString path = smile->imagePath();
            if (!path.isNull() && QFileInfo::exists(path)) {
                ++mCurrentItem;
            } else if (path.isNull()) {
                // No file can hold it: nothing to wait for.
                ++mCurrentItem;
                ++mGivenUp;
            } else {
                addDownloadItem(smile->url, {{kType, QStringLiteral("image")}, {kSavePath, path}, {kTryCount, kTries}});
            }
        }
    }
    if (mTotalItem == mCurrentItem)
        DownloadIconsFinish();
    return false;
}

void SmiliesManager::addDownloadItem(const QString &url, const QVariantMap &userInfo)
{
    auto *request = new HttpRequest(QUrl(url));
    if (!mDownloadRefer.isNull())
        request->addRequestHeader("Referer", mDownloadRefer.toUtf8());
    request->setUserInfo(userInfo);
    request->setTimeOutSeconds(mTimeOutSeconds);
    request->setUseCookiePersistence(false);
    if (!mDownloads) {
        mDownloads = new DownloadImage(this);
        mDownloads->setMDelegate(this);
        mDownloads->readly();
        mDownloads->setMaxQueueCount(mTotalItem);
    }
    mDownloads->addOption(request);
}

void SmiliesManager::WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                                   const std::optional<HttpError> &error)
{
    if (mCancel)
        return;
    const QVariantMap info = request->userInfo();
    const QString path = info.value(kSavePath).toString();
    const bool good = !error && request->responseStatusCode() == 200 && result && !result->isEmpty()
                      && !QImage::fromData(*result).isNull();
    if (good && AtomicFile::write(path, *result)) {
        ++mCurrentItem;
    } else {
        qInfo("Download icons failed!");
        const int tries = info.value(kTryCount).toInt();
        if (error && error->isTimedOut() && tries > 1) {
            QVariantMap again = info;
            again.insert(kTryCount, tries - 1);
            addDownloadItem(request->originalURL().toString(), again);
            return;
        }
        // Given up: it counts, so the panel still shows (without it).
        ++mCurrentItem;
        ++mGivenUp;
    }
    if (mTotalItem == mCurrentItem) {
        DownloadIconsFinish();
        QMetaObject::invokeMethod(this, [this] { cancelDownloadIcons(); }, Qt::QueuedConnection);
    }
}

void SmiliesManager::DownloadIconsFinish()
{
    if (mDelegate)
        mDelegate->smilesDownloadFinish(this);
}

void SmiliesManager::cancelDownloadIcons()
{
    if (mDownloads) {
        mDownloads->setMDelegate(nullptr);
        mDownloads->cancelAllNetWorkRequest();
        mDownloads->reset();
        mDownloads->deleteLater();
        mDownloads = nullptr;
    }
    mCancel = true;
}
