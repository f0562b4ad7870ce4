/*
 * Runs a lookup from permission to place names as a chain of steps. startSetUpLocation checks the
 * setting and the stored leave, startUpdating creates a source and connects its signals, and
 * onPosition stops it at the first usable fix and, if the delegate agrees, passes the coordinate
 * to reverseGeocode. Failures on the way go through fail, which picks the delegate or a notice.
 * mLocaltion holds the current source, and both signal handlers compare against it so that a
 * replaced source has no effect.
 */
#include "weather/FindCityGPS.h"

#include "platform/AlertPresenter.h"
#include "platform/Delayed.h"
#include "platform/UserDefaults.h"
#include "weather/FindCityGPSDelegate.h"
#include "weather/WeatherCityListDB.h"

#include <QFile>
#include <QGeoPositionInfo>
#include <QHostAddress>
#include <QNmeaPositionInfoSource>
#include <QTcpSocket>

namespace {

const QString kSourceKey = QStringLiteral("WeatherPositionSource");
const QString kAuthorizationKey = QStringLiteral("WeatherLocationAuthorization");

} // namespace

FindCityGPS::FindCityGPS(FindCityGPSDelegate *delegate, QObject *parent) : QObject(parent), mDelegate(delegate)
{
    // A delegate set within this delay still gets the first callback.
    platform::Delayed::after(this, 150, [this] { startSetUpLocation(); });
}

FindCityGPS::~FindCityGPS()
{
    // Cleared before the source is dropped, so nothing during teardown can reach the delegate.
    mDelegate = nullptr;
    dropSource();
}

QString FindCityGPS::positionSourceSetting()
{
    return platform::UserDefaults::standardUserDefaults().value(kSourceKey).toString().trimmed();
}

bool FindCityGPS::GPSEnable()
{
    return !positionSourceSetting().isEmpty();
}

FindCityGPS::Authorization FindCityGPS::authorization()
{
    const int value = platform::UserDefaults::standardUserDefaults().value(kAuthorizationKey).toInt();
    // A missing entry reads as 0, and a stored number other than 1 or 2 is treated the same way,
    // so the user is asked again.
    return value == Denied || value == Allowed ? Authorization(value) : NotDetermined;
}

void FindCityGPS::setAuthorization(Authorization status)
{
    platform::UserDefaults::standardUserDefaults().setValue(kAuthorizationKey, int(status));
    platform::UserDefaults::standardUserDefaults().synchronize();
}

QGeoPositionInfoSource *FindCityGPS::makeSource()
{
    const QString setting = positionSourceSetting();
    if (setting.startsWith(QLatin1String("file:"))) {
        auto *file = new QFile(setting.mid(5));
        if (!file->open(QIODevice::ReadOnly)) {
            delete file;
            return nullptr;
        }
        auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, this);
        // The source does not own its device, so the file becomes its child and is closed and
        // deleted with it.
        file->setParent(source);
        source->setDevice(file);
        source->setUpdateInterval(0);
        return source;
    }
    if (setting.startsWith(QLatin1String("tcp:"))) {
        const QString target = setting.mid(4);
        // Splitting at the last colon keeps IPv6 addresses whole: "::1:5000" gives "::1" and port
        // 5000. Without a colon the index is -1, which the check below rejects.
        const qsizetype colon = target.lastIndexOf(u':');
        const QHostAddress address(target.left(colon));
        bool ok = false;
        const quint16 port = target.mid(colon + 1).toUShort(&ok);
        // A position feed on this machine only.
        if (colon < 0 || !ok || !address.isLoopback())
            return nullptr;
        auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::RealTimeMode, this);
        auto *socket = new QTcpSocket(source);
        socket->connectToHost(address, port);
        source->setDevice(socket);
        return source;
    }
    return nullptr;
}

void FindCityGPS::startSetUpLocation()
{
    // A repeated call must not leave an earlier source running beside the new one.
    dropSource();
    if (!GPSEnable())
        return;
    switch (authorization()) {
    case NotDetermined: {
        auto presenter = platform::AlertPresenter::shared();
        // Without a presenter the answer is 0, the same as a refusal.
        const int answer = presenter ? presenter->question(QStringLiteral("允许使用您的位置吗？"),
                                                           QStringLiteral("天气需要您的位置来确定所在城市"),
                                                           {QStringLiteral("不允许"), QStringLiteral("好")})
                                     : 0;
        // Stored before acting on it, so later lookups follow the answer without asking again.
        setAuthorization(answer == 1 ? Allowed : Denied);
        if (answer != 1) {
            fail(QStringLiteral("位置服务未被允许"));
            return;
        }
        break;
    }
    case Denied:
        fail(QStringLiteral("位置服务未被允许"));
        return;
    case Allowed:
        break;
    }
    startUpdating();
}

void FindCityGPS::startUpdating()
{
    mLocaltion = makeSource();
    if (!mLocaltion) {
        fail(QStringLiteral("无法读取位置"));
        return;
    }
    connect(mLocaltion, &QGeoPositionInfoSource::positionUpdated, this, &FindCityGPS::onPosition);
    QGeoPositionInfoSource *source = mLocaltion;
    // The lambda keeps the source it was made for, so an error from a source already replaced does
    // not stop the current one.
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, [this, source](QGeoPositionInfoSource::Error) {
        if (source != mLocaltion)
            return;
        stopUpdating();
        fail(QStringLiteral("无法读取位置"));
    });
    // Set before the start call, because a source may report an error from inside it and the
    // handler then has to leave the flag false.
    mIsStartUpdating = true;
    mLocaltion->startUpdates();
}

void FindCityGPS::stopUpdating()
{
    if (mLocaltion)
        mLocaltion->stopUpdates();
    mIsStartUpdating = false;
}

void FindCityGPS::dropSource()
{
    if (mLocaltion) {
        // Disconnecting first keeps signals sent during the stop from coming back here.
        // deleteLater is needed because this can run inside one of the source's own signals.
        mLocaltion->disconnect(this);
        mLocaltion->stopUpdates();
        mLocaltion->deleteLater();
    }
    mLocaltion = nullptr;
    mIsStartUpdating = false;
}

void FindCityGPS::reflush()
{
    dropSource();
    startSetUpLocation();
}

void FindCityGPS::onPosition(const QGeoPositionInfo &info)
{
    if (sender() != mLocaltion)
        return;
    // A negative accuracy marks a bad fix; an unknown one (absent or NaN)
    // is taken.
    const bool accurate = !(info.attribute(QGeoPositionInfo::HorizontalAccuracy) < 0);
    // The null message reports a failure without error details. The source is not stopped here, so
    // a later, better fix can still complete the lookup.
    if (!info.isValid() || !accurate) {
        fail(QString());
        return;
    }
    stopUpdating();
    mCoordinate = info.coordinate();
    // The delegate may delete this finder or clear itself inside the callback, so both are checked
    // again before the next use of a member.
    QPointer<FindCityGPS> guard(this);
    if (mDelegate)
        mDelegate->locationFinder_didUpdateToLocation(this, info);
    if (guard && mDelegate
        && mDelegate->locationFinder_canReverseGeocoder(this, mCoordinate.latitude(), mCoordinate.longitude()))
        reverseGeocode(mCoordinate);
}

void FindCityGPS::reverseGeocode(const QGeoCoordinate &coordinate)
{
    const QStringList names =
        WeatherCityListDB::defaultDB()->placeNamesNear(coordinate.latitude(), coordinate.longitude());
    // An empty list counts as a failure only when the database file is absent; otherwise the
    // delegate receives the empty list and decides for itself.
    if (names.isEmpty() && !QFile::exists(WeatherCityListDB::defaultDB()->dbPath())) {
        fail(QStringLiteral("无法确定所在城市"));
        return;
    }
    if (mDelegate)
        mDelegate->locationFinder_didReverseGeocoder(this, names);
}

void FindCityGPS::fail(const QString &message)
{
    std::optional<WeatherError> error;
    // isNull, not isEmpty: only a null text means "no error", while an empty but non-null one
    // would still make an error.
    if (!message.isNull())
        error = WeatherError{QStringLiteral("FindCityGPS"), -1, message};
    if (mDelegate && mDelegate->answersDidFail()) {
        mDelegate->locationFinder_didFailWithError(this, error);
        return;
    }
    if (auto presenter = platform::AlertPresenter::shared())
        presenter->notice(QStringLiteral("获取详细信息失败"), error ? error->des : QString(), {QStringLiteral("确认")});
}
