/*
 * Merges stored, listed and own application records and turns finished store look-ups into a
 * prompt. start() ends the previous run, loads the records, adds the own one and then either
 * requests the maker's list or goes straight to run(), which starts the look-ups. Their answers
 * come back through AppPromptUpdateDidFinished(), and news moves from mQueue to mWaiting, through
 * a delay and the PromptGate check, to mCurrent while its alert is up. mNeedExist marks an ended
 * run and mQueueHeld a run that has had its alert. end() has to save before it deletes the
 * records.
 */
#include "shell/ads/AppPromptCenter.h"

#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/Clock.h"
#include "platform/Delayed.h"
#include "platform/KeyedArchive.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/ui/ViewController.h"
#include "shell/ads/AppStore.h"
#include "shell/ads/AppUtils.h"
#include "shell/ads/PromptGate.h"
#include "uikit/NLBaseAlert.h"

#include <QGuiApplication>
#include <QtDebug>

#include <algorithm>

namespace {

const QString kDefaultOwnMessage = QStringLiteral("新版本发布了，是否要去更新？");
// The first wait and the retries of presentWhenFree() share this key.
const QString kWaitKey = QStringLiteral("promptWait");

QString storePath()
{
    return Utility::appDocumentsFile(QString::fromLatin1(AppPromptCenter::kStoreFile));
}

// A field as shown in an alert: no control characters, at most the field
// length.
QString cut(const QString &field)
{
    // The cut comes before the clean-up, so a field with control characters or outer blanks may
    // end up shorter than the limit.
    QString text = field.left(AppPromptCenter::kMaxFieldLength);
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text.trimmed();
}

} // namespace

AppPromptCenter::AppPromptCenter(QObject *parent) : QObject(parent)
{
}

AppPromptCenter *AppPromptCenter::sharedAppPromptCenter()
{
    static AppPromptCenter *instance = new AppPromptCenter();
    return instance;
}

bool AppPromptCenter::isValidID(const QString &appid)
{
    // With a minimum of 3, "12" is refused and "123" passes; "12a" fails the digit test.
    return appid.size() >= kMinIDLength && AppStore::isValidAppID(appid);
}

// Records end at ";" and fields at "|", so neither sign can occur inside a message.
// "12345|demo|x|2.0|Demo|Try it|1" gives id 12345, scheme demo, version 2.0, name Demo, message
// "Try it" and device type 1; the third field is not read. Broken records are skipped without
// ending the parse.
QList<AppPromptCenter::ListRecord> AppPromptCenter::parsePromotionList(const QString &text)
{
    QList<ListRecord> records;
    const QString whole = NSStringFilter::filterControlString(text.left(kMaxListBytes)).trimmed();
    const QStringList parts = whole.split(QLatin1Char(';'));
    for (const QString &part : parts) {
        // Counts accepted records, so skipped ones don't use up the limit.
        if (records.size() >= kMaxListRecords)
            break;
        const QString record = NSStringFilter::filterControlString(part);
        if (!record.contains(QLatin1Char('|')))
            continue;
        const QStringList fields = record.split(QLatin1Char('|'));
        if (fields.size() < 6)
            continue;
        ListRecord r;
        r.appid = NSStringFilter::filterControlString(fields[0]).trimmed();
        if (!isValidID(r.appid))
            continue;
        r.urlScheme = cut(fields[1]);
        r.version = cut(fields[3]);
        r.name = cut(fields[4]);
        r.message = cut(fields[5]);
        // The seventh field is optional; when it is absent or not a number the type is 0,
        // AnyDevice.
        r.deviceType = fields.size() > 6 ? fields[6].trimmed().toInt() : 0;
        records.append(r);
    }
    return records;
}

// The record stays owned by the centre and is gone after end() or the next start(), so don't keep
// the plain pointer.
AppPrompt *AppPromptCenter::app(const QString &appid) const
{
    for (AppPrompt *a : mAppList) {
        if (a->appid == appid)
            return a;
    }
    return nullptr;
}

void AppPromptCenter::start(platform::ViewController *rootViewController, const QString &currentAppID)
{
    mOwnAppID = currentAppID;
    // With an invalid identifier there is no own record, and the centre runs with the stored and
    // listed ones alone.
    AppPrompt *own = isValidID(currentAppID) ? new AppPrompt(currentAppID) : nullptr;
    start(rootViewController, own);
}

// Takes over ownApp: it either joins the list or is deleted once its fields are merged into the
// stored record, so the caller must not use the pointer afterwards.
void AppPromptCenter::start(platform::ViewController *rootViewController, AppPrompt *ownApp)
{
    // Comes first because it writes out the records that load() reads back, and because it sets
    // mNeedExist, which the next line clears.
    end();
    mNeedExist = false;
    mRoot = rootViewController;
    load();
    if (ownApp) {
        ownApp->promptType = AppPrompt::Own;
        if (ownApp->promptMessage.isEmpty())
            ownApp->promptMessage = kDefaultOwnMessage;
        if (ownApp->appName.isEmpty())
            ownApp->appName = QGuiApplication::applicationDisplayName();
        // The running version goes in as the last prompted one; private_addApp() compares it with
        // the stored value to notice an updated program.
        const QString running = AppUtils::productVersion();
        ownApp->appLastPromptVersion = running;
        ownApp->setAppVersion(running);
        AppPrompt *kept = private_addApp(ownApp);
        if (kept != ownApp)
            delete ownApp;
    }
    // Tested after the own record is added, since that may have moved the date to now. A list read
    // exactly 432000 s ago is due again.
    if (!mLastUpdateDate.isValid() || mLastUpdateDate.secsTo(platform::Clock::now()) >= kListPeriodSecs)
        requestList();
    else
        run();
}

void AppPromptCenter::end()
{
    // The flags change before anything is cancelled, so that a call arriving during the teardown
    // finds the run already over.
    mPrompted = false;
    mNeedExist = true;
    mRoot = nullptr;
    if (HttpRequest *request = mRequest.data()) {
        mRequest = nullptr;
        request->clearDelegatesAndCancel();
        request->deleteLater();
    }
    for (AppPrompt *a : std::as_const(mAppList))
        a->cancel();
    // Must come before clearList(), which deletes the records to be written.
    save();
    platform::Delayed::cancelAll(this);
    mQueue.clear();
    mWaiting = nullptr;
    mQueueHeld = false;
    clearList();
}

void AppPromptCenter::clearList()
{
    // The QPointers in mQueue and mWaiting turn null with this, while plain pointers handed out by
    // app() or apps() dangle.
    qDeleteAll(mAppList);
    mAppList.clear();
    mCurrent = nullptr;
}

// Each start reads what is stored afresh (the records and the date the
// list was last read), so nothing of an earlier run outlives a reset of the
// stored state.
void AppPromptCenter::load()
{
    clearList();
    const quint64 listRead =
        platform::UserDefaults::standardUserDefaults().value(QLatin1String(kLastUpdateKey)).toULongLong();
    // A stored 0 stands for a list never read and gives an invalid date, which makes start()
    // request the list.
    mLastUpdateDate = listRead != 0 ? QDateTime::fromSecsSinceEpoch(qint64(listRead)) : QDateTime();
    const std::optional<QVariantMap> root = platform::KeyedArchive::readFile(storePath());
    if (!root)
        return;
    const QVariantList apps = root->value(QStringLiteral("apps")).toList();
    for (const QVariant &element : apps) {
        AppPrompt *a = AppPrompt::fromArchive(element.toMap(), this);
        if (!a)
            continue;
        // For a repeated identifier private_addApp() merges into the first record and returns that
        // one, so the second object is deleted here.
        if (!isValidID(a->appid) || private_addApp(a) != a)
            delete a;
    }
}

bool AppPromptCenter::save() const
{
    // start() calls end() before load(), when the list is still empty; writing then would replace
    // the stored records with nothing.
    if (mAppList.isEmpty() && mNeedExist)
        return true;
    QVariantList apps;
    for (const AppPrompt *a : mAppList)
        apps.append(a->archived());
    const bool ok = platform::KeyedArchive::writeFile(storePath(), {{QStringLiteral("apps"), apps}});
    if (!ok)
        qWarning("save failed!");
    return ok;
}

// Takes ownership. When the identifier is already known the passed object is deleted, so look the
// record up again with app() afterwards.
void AppPromptCenter::addApp(AppPrompt *a)
{
    if (!a)
        return;
    if (private_addApp(a) != a)
        delete a;
    save();
}

// Returns the record that is in the list: the argument itself when it was adopted, otherwise the
// older one with the new fields copied in. In the second case the argument still belongs to the
// caller, who deletes it. The prompt dates and the type of the older record are kept.
AppPrompt *AppPromptCenter::private_addApp(AppPrompt *a)
{
    AppPrompt *stored = app(a->appid);
    if (!stored) {
        a->setParent(this);
        mAppList.append(a);
        return a;
    }
    stored->inURLSchemes = a->inURLSchemes;
    stored->promptMessage = a->promptMessage;
    stored->appPushVersion = a->appPushVersion;
    stored->appName = a->appName;
    if (!stored->appLastPromptVersion.isEmpty()
        && NSStringFilter::versionStringCompare(a->appLastPromptVersion, stored->appLastPromptVersion) == 1) {
        // The program was updated since the last announcement.
        if (stored->promptType == AppPrompt::Own)
            stored->canPrompt = false;
        // Starts the list period anew, so the start() that noticed the update goes to run()
        // without requesting the list.
        setLastUpdateDate(platform::Clock::now());
    }
    // Set last, because the comparison above needs the previous value.
    stored->appLastPromptVersion = a->appLastPromptVersion;
    return stored;
}

void AppPromptCenter::setLastUpdateDate(const QDateTime &date)
{
    mLastUpdateDate = date;
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    // An invalid date or one before 1970 is stored as 0, which load() reads as never.
    defaults.setValue(QLatin1String(kLastUpdateKey), quint64(qMax<qint64>(0, date.toSecsSinceEpoch())));
    defaults.synchronize();
}

// Look-ups follow whether or not the list could be read; only a cancelled request leads nowhere.
void AppPromptCenter::requestList()
{
    QUrl url = ServiceHosts::root(ServiceHosts::Service::Maker);
    url.setPath(QString::fromLatin1(kListPath));
    auto *request = new HttpRequest(url, this);
    request->setTimeOutSeconds(kTimeOutSeconds);
    request->setUseCookiePersistence(false);
    mRequest = request;
    connect(request, &HttpRequest::finished, this, [this, request](HttpRequest *) {
        mRequest = nullptr;
        // The request is still emitting this signal, so it may only be deleted later.
        request->deleteLater();
        // Another status leaves the list date as it was, so the next start() asks again.
        if (request->responseStatusCode() == 200)
            listFinished(request->responseData());
        run();
    });
    connect(request, &HttpRequest::failed, this, [this, request](HttpRequest *) {
        mRequest = nullptr;
        request->deleteLater();
        if (!request->isCancelled())
            run();
    });
    request->startAsynchronous();
}

// Updates promoted records in place, keeping their canPrompt and prompt date. Records that have
// left the list are not removed.
void AppPromptCenter::listFinished(const QByteArray &body)
{
    const QList<ListRecord> records = parsePromotionList(QString::fromUtf8(body.left(kMaxListBytes)));
    bool changed = false;
    for (const ListRecord &r : records) {
        AppPrompt *stored = app(r.appid);
        // The list can't change the program's own record.
        if (stored && stored->promptType == AppPrompt::Own)
            continue;
        AppPrompt *target = stored ? stored : new AppPrompt(r.appid, this);
        target->inURLSchemes = r.urlScheme;
        target->promptMessage = r.message;
        target->appPushVersion = r.version;
        target->appName = r.name;
        target->prompDeviceTtype = r.deviceType;
        if (!stored)
            private_addApp(target);
        changed = true;
    }
    // An answer without a usable record doesn't count as a reading, and the list stays due.
    if (!records.isEmpty()) {
        setLastUpdateDate(platform::Clock::now());
        if (changed)
            save();
    }
}

bool AppPromptCenter::isBusy() const
{
    if (mRequest || mWaiting)
        return true;
    return std::any_of(mAppList.cbegin(), mAppList.cend(), [](const AppPrompt *a) { return a->updating(); });
}

void AppPromptCenter::run()
{
    if (mNeedExist)
        return;
    // Iterates over a copy, so a change of mAppList on the way can't disturb the loop.
    const QList<AppPrompt *> apps = mAppList;
    for (AppPrompt *a : apps)
        a->updateIfNeed(this);
}

void AppPromptCenter::AppPromptUpdateDidFinished(AppPrompt *a, const QString &)
{
    // Saves after failed look-ups too; the error text itself is not used.
    save();
    if (mNeedExist || mPrompted)
        return;
    // The own program is news when its record is marked changed, a promoted one as soon as the
    // store has it.
    const bool news = (a->isChanged() && a->promptType == AppPrompt::Own)
                      || (a->promptType == AppPrompt::Promoted && a->appExistInAppStore());
    if (news)
        addAppOperation(a);
}

void AppPromptCenter::addAppOperation(AppPrompt *a)
{
    // A record takes one place at most among the queue, the waiting and the current prompt.
    for (const QPointer<AppPrompt> &queued : std::as_const(mQueue)) {
        if (queued == a)
            return;
    }
    if (mWaiting == a || mCurrent == a)
        return;
    mQueue.append(a);
    nextOperation();
}

// Takes records until one begins to wait. Those that handleAppChanged() turns down are dropped
// from the queue, and deleted ones show up as null.
void AppPromptCenter::nextOperation()
{
    if (mNeedExist || mQueueHeld || mWaiting || mCurrent)
        return;
    while (!mQueue.isEmpty()) {
        AppPrompt *a = mQueue.takeFirst();
        if (!a)
            continue;
        handleAppChanged(a);
        if (mWaiting || mQueueHeld)
            return;
    }
}

void AppPromptCenter::handleAppChanged(AppPrompt *a)
{
    if (a->promptType == AppPrompt::Promoted && a->Installed()) {
        a->canPrompt = false;
        return;
    }
    if (!a->canPromptAtDate())
        return;
    // The prompt comes a while after the news, while the centre runs.
    mWaiting = a;
    // The callback reads mWaiting instead of capturing the record, so one deleted in the meantime
    // is seen as null.
    platform::Delayed::after(this, kWaitKey, kPromptWaitMs, [this] {
        AppPrompt *app = mWaiting;
        if (!app || mNeedExist || !mRoot) {
            mWaiting = nullptr;
            return;
        }
        presentWhenFree(app);
    });
}

void AppPromptCenter::presentWhenFree(AppPrompt *a)
{
    if (PromptGate::interfaceBusy()) {
        // Tries again for as long as the interface is busy; end() cancels the retry with the other
        // delayed calls.
        platform::Delayed::after(this, kWaitKey, PromptGate::kRetryMs, [this] {
            if (mWaiting && !mNeedExist && mRoot)
                presentWhenFree(mWaiting);
            else
                mWaiting = nullptr;
        });
        return;
    }
    mWaiting = nullptr;
    // Raised before the alert, because look-ups can finish while it is up and nextOperation() must
    // then start nothing.
    mQueueHeld = true;
    showAlert(a);
}

void AppPromptCenter::showAlert(AppPrompt *a)
{
    mCurrent = a;
    ++mAlertsShown;
    const bool own = a->promptType == AppPrompt::Own;
    QString message = a->promptMessage;
    if (own) {
        // "Demo", "2.0" and an empty message give "Demo(V2.0)" followed by the default text. The
        // three-argument arg() fills all places in one pass, so a "%2" inside the name stays as it
        // is.
        message = QStringLiteral("%1(V%2)%3").arg(a->appName, a->getAppVersion(),
                                                  message.isEmpty() ? kDefaultOwnMessage : message);
        // Announced: a later store version is news again.
        a->setIsChanged(false);
    }
    // Set before the alert opens, so that an end() meanwhile saves the date as well.
    a->lastPromptDate = platform::Clock::now();
    const QPointer<AppPrompt> guard(a);
    // "稍后提醒" is the first button of an own prompt, the third of a
    // promoted one; an alert closed with no button (Escape, the close box)
    // counts as it.
    const int later = own ? 0 : 2;
    int index = own ? NLBaseAlert::ModeAlertTitle(tr("温馨提示"), message, tr("稍后提醒"), tr("升级"))
                    : NLBaseAlert::ModeAlertTitle(tr("温馨提示"), message, tr("不再提醒"), tr("下载"),
                                                  tr("稍后提醒"));
    if (index < 0)
        index = later;
    // The centre may have ended while the alert was up.
    if (!guard || mCurrent != guard) {
        // After an end() the record is deleted, so nothing below may touch it.
        mCurrent = nullptr;
        return;
    }
    switch (index) {
    case 1: {
        // Counts as prompted even when the page can't be opened; canPrompt is cleared only if it
        // did open.
        mPrompted = true;
        const QUrl page = a->appStorePageURL();
        const bool opened = !page.isEmpty() && platform::UrlOpener::shared()->open(page);
        willPop(opened);
        break;
    }
    case 0:
        willPop(true);
        break;
    default:
        willPop(false);
        break;
    }
    popEnd();
    if (mPrompted) {
        mQueue.clear();
    }
}

// The own record's change mark was already cleared in showAlert(), so only a promoted one needs it
// here. Saving without closing still stores the new prompt date.
void AppPromptCenter::willPop(bool close)
{
    if (close && mCurrent) {
        mCurrent->canPrompt = false;
        if (mCurrent->promptType == AppPrompt::Promoted)
            mCurrent->setIsChanged(false);
    }
    save();
}

void AppPromptCenter::popEnd()
{
    // Leaves mQueueHeld set, so the remaining queue stays put until end().
    mCurrent = nullptr;
}
