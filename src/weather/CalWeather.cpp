/*
 * Drives the weather module's life cycle and keeps its store down to one city. InitWeatherData()
 * prepares databases and observers, willStart() opens the store and the download queue, willExit()
 * closes and cancels, and ReleaseWeatherData() detaches. A position lookup runs from
 * performGPSFind() through the finder's delegate calls to didReverseGeocoder() and
 * performFromDBFindCity(), which ends in changeCurrentCityToItem(). mIsOpenGPS gates that lookup.
 * City changes, finished downloads and attribute changes all come together in
 * performUpdateDelay(), which leads to one redraw notification.
 */
#include "weather/CalWeather.h"

#include "foundation/NSDateEX.h"
#include "foundation/NSStringFilter.h"
#include "platform/AlertPresenter.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "weather/FindCityGPS.h"
#include "weather/UserCityManager.h"
#include "weather/WDSetting.h"
#include "weather/WDUtility.h"
#include "weather/WeatherCityListDB.h"
#include "weather/ZWQueueManager.h"

#include <QDebug>
#include <QMutex>

namespace {

const QString kAttributeNotification = QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON");
const QString kGPSFoundNotification = QStringLiteral("CITY_GPS_FIND_NOTIFICATION");
const QString kAllFinishedNotification = QStringLiteral("AllWOptionFinish");
const QString kLastDateNotification = QStringLiteral("update_last_date");
const QString kUpdateNotification = QStringLiteral("update_weather_data");
const QString kUpdateKey = QStringLiteral("postUpdateMessage");
const QString kFindCityKey = QStringLiteral("performFromDBFindCity");
const QString kGPSKey = QStringLiteral("performGPSFind");

} // namespace

CalWeather::CalWeather(QObject *parent) : QObject(parent)
{
}

CalWeather *CalWeather::sharedCalWeather()
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    // Kept for the life of the process.
    static CalWeather *instance = new CalWeather();
    return instance;
}

void CalWeather::setState(State state)
{
    if (mState == state)
        return;
    // The new state is stored before the signal goes out, so a slot that calls state() sees the
    // new value; setting the same state again emits nothing.
    mState = state;
    Q_EMIT stateChanged(state);
}

void CalWeather::InitWeatherData()
{
    WDUtility::dayChinaCurrentTime();
    // Version 1 records that updateSYSDatabase() has succeeded once. Until then each launch tries
    // the update again, and afterwards copySYSDatabase() is called instead.
    if (WDSetting::getDBUpdateVersion() == 1) {
        WDUtility::copySYSDatabase();
    } else if (WDUtility::updateSYSDatabase()) {
        WDSetting::setDBUpdateVersion(1);
    }
    WDUtility::copyUserDatabase();
    mIsOpenGPS = true;
    // The flag keeps a second call from registering the same observers twice; ReleaseWeatherData()
    // clears it so that they can be registered again.
    if (!mObserving) {
        auto *center = platform::NotificationCenter::defaultCenter();
        center->addObserver(this, kAllFinishedNotification, &CalWeather::DownloadWeatherDataFinish);
        center->addObserver(this, kAttributeNotification, &CalWeather::WeatherSetAttributeChangeFinish);
        mObserving = true;
    }
    setState(State::Prepared);
}

void CalWeather::willStart()
{
    // Day or night may have changed while the application was away.
    WDUtility::dayChinaCurrentTime();
    UserCityManager *store = UserCityManager::defaultCenter();
    store->initUserCitysDb();
    // The store is initialised first, since the city is taken from it. With no stored city there
    // is nothing to attach to, and the start goes on.
    if (UCityInfoPtr city = defaultCityInfo())
        city->mUpdateDelegate = this;
    ZWQueueManager *queue = ZWQueueManager::defaultCenter();
    queue->setDelegate(store);
    queue->readly();
    queue->setMaxQueueCount(kMaxConcurrentDownloads);
    // The lookup is scheduled under kGPSKey, which lets cancelGetGPS() withdraw it if the
    // application leaves within the 300 ms.
    if (mIsOpenGPS)
        platform::Delayed::after(this, kGPSKey, kGPSDelayMs, [this] { performGPSFind(); });
    setState(State::Started);
}

void CalWeather::willExit()
{
    cancelGetGPS();
    UserCityManager *store = UserCityManager::defaultCenter();
    store->closeUserCitysDb();
    store->destroyAllNetRequest();
    store->CancelRequestAllWeatherInfo();
    // Only a started controller becomes Stopped; an exit before the first start leaves Idle or
    // Prepared as it was.
    if (mState == State::Started)
        setState(State::Stopped);
}

void CalWeather::ReleaseWeatherData()
{
    auto *center = platform::NotificationCenter::defaultCenter();
    center->removeObserver(this, kAllFinishedNotification);
    center->removeObserver(this, kAttributeNotification);
    mObserving = false;
    ZWQueueManager::ExistClear();
    setState(State::Released);
}

void CalWeather::updateAllCityWeather()
{
    // Counts requests, not results: the number goes up even if the refresh then fails.
    ++mRefreshCount;
    UserCityManager::defaultCenter()->StartRequestAllWeatherInfo();
}

UCityInfoPtr CalWeather::defaultCityInfo() const
{
    return UserCityManager::defaultCenter()->objectFromIndex(0);
}

QString CalWeather::defaultCityName() const
{
    const UCityInfoPtr city = defaultCityInfo();
    return city ? city->mCityName : QString();
}

int CalWeather::changeCurrentCityToItem(const QVariant &item)
{
    // An invalid variant lands here too, which is how performFromDBFindCity() reports a place
    // without a database row.
    if (item.typeId() != QMetaType::QVariantMap)
        return ChangeFailed;
    const QVariantMap row = item.toMap();
    if (row.isEmpty())
        return ChangeFailed;
    auto city = std::make_shared<UCityInfo>();
    city->mCityID = row.value(QStringLiteral("city_id")).toString();
    city->mZipID = row.value(QStringLiteral("tel_code")).toString();
    city->mCityName = row.value(QStringLiteral("city_name")).toString();
    city->mCityPinYin = row.value(QStringLiteral("city_e_name")).toString();

    UserCityManager *store = UserCityManager::defaultCenter();
    // The new city is added before the old one is removed, so a failed add leaves the store's
    // weather city in place.
    switch (store->AddCityFromUserCity(city)) {
    case UserCityManager::NoCity:
    case UserCityManager::InsertFailed:
        return ChangeFailed;
    case UserCityManager::AlreadyStored:
        return AlreadyCurrent;
    default:
        break;
    }
    // The single-city rule: every other city goes. When one cannot go, the
    // change is undone and reported as failed: the old city stays the
    // weather city.
    for (int index = 0; index < store->count(); ++index) {
        const UCityInfoPtr other = store->objectFromIndex(index);
        if (!other || other->mCityID == city->mCityID)
            continue;
        // The city is shared, so it may outlive its removal; detaching first keeps a late download
        // of it from reporting here.
        other->mUpdateDelegate = nullptr;
        if (store->removeAtIndex(index) != 0) {
            qWarning() << "Delete city failed!";
            // Rolls back in reverse: the old city reports here again, and the newly added one is
            // taken out.
            other->mUpdateDelegate = this;
            store->removeObject(city);
            return ChangeFailed;
        }
        // Removal shifts the later cities down by one. With A and new city B stored, removing A at
        // 0 puts B at 0, so the index steps back to look at that place again.
        --index;
    }
    city->mUpdateDelegate = this;
    city->StartGetWeatherData(true);
    performUpdateDelay();
    return Changed;
}

bool CalWeather::replaceWeatherCity(const QVariantMap &item, bool withAlert)
{
    // Only Changed counts as success. A city already stored returns false as well, and the alert
    // text tells the two cases apart.
    const int result = changeCurrentCityToItem(item);
    if (result == Changed) {
        if (UCityInfoPtr city = defaultCityInfo())
            city->mUpdateDelegate = this;
        return true;
    }
    if (withAlert) {
        if (auto presenter = platform::AlertPresenter::shared())
            presenter->notice(result == ChangeFailed ? QStringLiteral("添加城市失败！") : QStringLiteral("城市已经存在！"),
                              QString(), {QStringLiteral("确认")});
    }
    return false;
}

bool CalWeather::canGetGPS() const
{
    return FindCityGPS::GPSEnable();
}

void CalWeather::performGPSFind()
{
    if (canGetGPS())
        reflashGPS();
}

void CalWeather::reflashGPS()
{
    if (!mIsOpenGPS)
        return;
    // An existing finder is reused. mCityGPS is a QPointer and turns null when the finder is
    // destroyed, so a new one is then made.
    if (mCityGPS)
        mCityGPS->reflush();
    else
        mCityGPS = new FindCityGPS(this, this);
}

void CalWeather::cancelGetGPS()
{
    platform::Delayed::cancel(this, kGPSKey);
    if (mCityGPS) {
        // deleteLater() leaves the finder alive until the event loop runs, so its delegate is
        // cleared first to stop callbacks in between.
        mCityGPS->setDelegate(nullptr);
        mCityGPS->deleteLater();
    }
    mCityGPS = nullptr;
}

bool CalWeather::locationFinder_canReverseGeocoder(FindCityGPS *, double, double)
{
    // The flag is read at the moment the finder asks, so location switched off during a position
    // fix is taken into account.
    return mIsOpenGPS;
}

void CalWeather::locationFinder_didReverseGeocoder(FindCityGPS *, const QStringList &names)
{
    QVariantList list;
    for (const QString &name : names)
        list << name;
    didReverseGeocoder(list);
}

QString CalWeather::choosePlaceName(const QVariantList &names)
{
    if (names.isEmpty())
        return QString();
    QStringList cleaned;
    for (const QVariant &name : names)
        cleaned << NSStringFilter::filterControlString(name.toString());
    // The first name in list order that ends in 县 or 市 wins: "福建省", "闽侯县", "福州市" gives "闽侯". With
    // no such ending, the first cleaned name is used whole.
    for (const QString &name : std::as_const(cleaned)) {
        if (name.endsWith(QStringLiteral("县")))
            return QString(name).remove(QStringLiteral("县"));
        if (name.endsWith(QStringLiteral("市")))
            return QString(name).remove(QStringLiteral("市"));
    }
    return cleaned.first();
}

void CalWeather::didReverseGeocoder(const QVariantList &names)
{
    const QString name = choosePlaceName(names);
    if (name.isNull())
        return;
    // A newer lookup replaces a pending one, and the update waits for it.
    platform::Delayed::cancelAll(this);
    const QString lower = name.toLower();
    platform::Delayed::after(this, kFindCityKey, kGPSDelayMs, [this, lower] { performFromDBFindCity(lower); });
}

void CalWeather::performFromDBFindCity(const QString &name)
{
    const QVariantMap row = WeatherCityListDB::defaultDB()->queryCityOfPlace(name);
    const int result = changeCurrentCityToItem(row.isEmpty() ? QVariant() : QVariant(row));
    // A city that is already stored counts as found too. The posted name is the lower-case one
    // used for the search.
    if (result == Changed || result == AlreadyCurrent)
        platform::NotificationCenter::defaultCenter()->post(kGPSFoundNotification, name);
    // One search ends the automatic lookup, whether or not it matched; later starts skip it until
    // the flag is set again.
    mIsOpenGPS = false;
}

void CalWeather::WeatherSetAttributeChangeFinish(const platform::Notification &notification)
{
    bool isNumber = false;
    const int value = notification.object.toInt(&isNumber);
    // An object that is no number changes no setting, yet the redraw below is still requested.
    if (isNumber && notification.object.isValid()) {
        switch (value) {
        case 0:
            WDSetting::setAutoUpdateFlag(false);
            break;
        case 1:
            WDSetting::setAutoUpdateFlag(true);
            break;
        case 2:
            // The flag goes down before the cancel, so reflashGPS() can no longer make a new
            // finder.
            mIsOpenGPS = false;
            cancelGetGPS();
            break;
        case 3:
            mIsOpenGPS = true;
            performGPSFind();
            break;
        default:
            break;
        }
    }
    performUpdateDelay();
}

void CalWeather::DownloadWeatherDataFinish(const platform::Notification &notification)
{
    const QDateTime date = notification.object.toDateTime();
    // An invalid date gives a null text, which replaces the stored one and is posted to the
    // observers.
    const QString text = date.isValid() ? NSDateEX::settingDateString(date) : QString();
    WDSetting::setLastDownloadDataDateString(text);
    platform::NotificationCenter::defaultCenter()->post(kLastDateNotification, text);
    performUpdateDelay();
}

void CalWeather::performUpdateDelay()
{
    // All callers share kUpdateKey, so a burst of changes ends in one post after 300 ms instead of
    // a redraw for each.
    platform::Delayed::after(this, kUpdateKey, kUpdateDelayMs, [this] { postUpdateMessage(); });
}

void CalWeather::postUpdateMessage()
{
    platform::NotificationCenter::defaultCenter()->post(kUpdateNotification);
}

void CalWeather::CityInfoUpdateSKFinish(UCityInfo *, const std::optional<WeatherError> &)
{
    // Queued, so the work runs from this object's own event loop after the city's callback has
    // returned. The error is not looked at: a failed download leads to a redraw as well.
    QMetaObject::invokeMethod(this, [this] { performUpdateDelay(); }, Qt::QueuedConnection);
}

void CalWeather::CityInfoUpdateYuBaoFinish(UCityInfo *, const std::optional<WeatherError> &)
{
    QMetaObject::invokeMethod(this, [this] { performUpdateDelay(); }, Qt::QueuedConnection);
}
