#pragma once

#include <QGeoCoordinate>
#include <QObject>
#include <QPointer>

class FindCityGPSDelegate;
class QGeoPositionInfo;
class QGeoPositionInfoSource;

// Takes one position fix and turns it into place names for its delegate.
//
// The position comes from an NMEA source named by the user default
// "WeatherPositionSource": "file:<path>" (a recorded track) or
// "tcp:127.0.0.1:<port>" (a live feed on this machine); without one,
// location services count as off. The first lookup asks the user for leave
// ("WeatherLocationAuthorization": 0 not asked, 1 denied, 2 allowed).
// Place names come from the nearest place of the city database. No
// coordinate is written anywhere.
class FindCityGPS : public QObject
{
    Q_OBJECT
public:
    enum Authorization { NotDetermined = 0, Denied = 1, Allowed = 2 };

    // Starts the lookup 0.15 s later.
    explicit FindCityGPS(FindCityGPSDelegate *delegate, QObject *parent = nullptr);
    ~FindCityGPS() override;

    // Whether location services are on (a position source is set).
    static bool GPSEnable();
    static Authorization authorization();
    static void setAuthorization(Authorization status);
    static QString positionSourceSetting();

    FindCityGPSDelegate *delegate() const { return mDelegate; }
    void setDelegate(FindCityGPSDelegate *delegate) { mDelegate = delegate; }
    bool isStartUpdating() const { return mIsStartUpdating; }
    QGeoCoordinate coordinate() const { return mCoordinate; }

    // Drops the current source and starts again at once.
    void reflush();
    void startSetUpLocation();

private:
    void startUpdating();
    void stopUpdating();
    void dropSource();
    void onPosition(const QGeoPositionInfo &info);
    void reverseGeocode(const QGeoCoordinate &coordinate);
    void fail(const QString &message);
    QGeoPositionInfoSource *makeSource();

    FindCityGPSDelegate *mDelegate = nullptr;
    QPointer<QGeoPositionInfoSource> mLocaltion;
    QGeoCoordinate mCoordinate;
    bool mIsStartUpdating = false;
};
