#pragma once

#include "foundation/net/DownloadImage.h"
#include "foundation/net/DownloadImageDelegate.h"
#include "screens/posting/Smile.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>

class SmiliesManager;

class SmilesManagerDelegate
{
public:
    virtual ~SmilesManagerDelegate() = default;
    virtual void smilesDownloadFinish(SmiliesManager *manager) {}
};

// The smilies of "SMICONS.plist" ({"sm_pages": [[{"name", "text", "url",
// "id"}, ...], ...]}) and the download of their icons into
// Documents/"smiles". An icon is stored only from a 200 answer whose body is
// a picture, written atomically; a timed-out icon is tried three times in
// all. Every icon counts once it is stored or given up, so the panel shows
// as soon as none is still on its way (an icon given up gets no button).
//
// Main thread.
class SmiliesManager : public QObject, public DownloadImageDelegate
{
    Q_OBJECT
public:
    static constexpr int kTries = 3;
    static constexpr double kTimeOutSeconds = 60.0;

    explicit SmiliesManager(QObject *parent = nullptr);
    ~SmiliesManager() override;

    static SmiliesManager *defaultCenter();
    // "SMICONS.plist" among the shipped resources.
    static QString appResourcePlistPath();
    // Reads the list at `path` (the shipped one by default).
    void setPlistPath(const QString &path) { mPlistPath = path; }

    const QList<QList<SmilePtr>> &getAllSmilePages();
    // True when every icon is already there (nothing to download).
    bool startDownloadIcons();
    void cancelDownloadIcons();
    void addDownloadItem(const QString &url, const QVariantMap &userInfo);
    bool isReady() const { return mTotalItem != 0 && mTotalItem == mCurrentItem; }
    bool isDownLoading() const { return mDownloads != nullptr; }
    bool isCancel() const { return mCancel; }
    QString errorInfo() const { return {}; }
    quint32 totalItem() const { return mTotalItem; }
    quint32 currentItem() const { return mCurrentItem; }
    quint32 givenUp() const { return mGivenUp; }

    // Each icon request's time-out (60 s).
    double timeOutSeconds() const { return mTimeOutSeconds; }
    void setTimeOutSeconds(double seconds) { mTimeOutSeconds = seconds; }

    QString downloadRefer() const { return mDownloadRefer; }
    void setDownloadRefer(const QString &refer) { mDownloadRefer = refer; }
    SmilesManagerDelegate *delegate() const { return mDelegate; }
    void setDelegate(SmilesManagerDelegate *delegate) { mDelegate = delegate; }

    // --- DownloadImageDelegate ---
    void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                       const std::optional<HttpError> &error) override;

private:
    void DownloadIconsFinish();

    QString mPlistPath;
    QList<QList<SmilePtr>> mSmilePages;
    bool mPagesRead = false;
    quint32 mTotalItem = 0;
    quint32 mCurrentItem = 0;
    quint32 mGivenUp = 0;
    DownloadImage *mDownloads = nullptr;
    bool mCancel = false;
    QString mDownloadRefer;
    double mTimeOutSeconds = kTimeOutSeconds;
    SmilesManagerDelegate *mDelegate = nullptr;
};
