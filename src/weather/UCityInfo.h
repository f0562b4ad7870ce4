#pragma once

#include "weather/CWCurrentData.h"
#include "weather/CityInfo.h"
#include "weather/WeatherError.h"

#include <QByteArray>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class UCityInfoUpdateDelegate;

// A stored weather city: its identity, its weather record, the state of
// each of its downloads and the display texts the weather views show.
//
// Day index i counts the record's forecast days; it is out of range without
// a record, without days, or past the last day.
class UCityInfo : public CityInfo, public std::enable_shared_from_this<UCityInfo>
{
public:
    enum UpdateState : qint32 { Idle = 0, Running = 1, Done = 2, Failed = 3 };
    enum DownloadType : qint32 { CurrentConditions = 0, CityPage = 1, Chart = 2 };

    UCityInfo() = default;
    explicit UCityInfo(const CityInfo &city);

    qint64 mSortID = 0;
    bool bDBFlag = false; // stored in the database; answers for others are dropped
    std::optional<CWCurrentData> mCWData;
    QByteArray mSKQTData;
    qint32 bUpdataSK = Idle;
    qint32 bUpdataCM = Idle;
    qint32 bUpdataCQT = Idle;
    UCityInfoUpdateDelegate *mUpdateDelegate = nullptr; // not owned

    // Queues the downloads that are not running; `run` (true when not given)
    // starts the queue at once.
    void StartGetWeatherData(std::optional<bool> run = std::nullopt);
    // Marks a running current-conditions or city-page download idle.
    void CancelUpdate();
    QUrl optionURLFrom(int type) const;

    // Take a parsed answer (nullopt when it did not parse); true on success.
    bool updateSKData(const std::optional<QVariantMap> &answer, const std::optional<WeatherError> &error);
    bool updateCMData(const std::optional<QVariantMap> &page, const std::optional<WeatherError> &error);
    bool updateSKChartData(const QByteArray &data, const std::optional<WeatherError> &error);

    bool isUpdateFinish() const;
    bool isEqualUCityInfo(const UCityInfo *other) const;
    void CreateCWData();
    QVariantMap mCityZSInfo() const;
    // The city database's place row of this city (empty when none).
    QVariantMap GPSInfo() const;

    // --- Display texts ---
    QString weatherSKTemp(bool celsius) const;
    QString weatherSKShiDu() const;
    QString weatherSKfeng() const;
    QString weatherSKState(bool day, int index) const;
    QString weatherAMStateOfIndex(int index) const;
    QString weatherPMStateOfIndex(int index) const;
    QString weatherStateOfIndex(int index, bool isDay) const;
    QString weatherSKStateOfIndex(int index, bool isDay) const;
    QString weatherWindOfIndex(int index) const;
    QString weatherAMTempStringOfIndex(int index, bool celsius) const;
    QString weatherPMTempStringOfIndex(int index, bool celsius) const;
    QString weatherTempOfIndex(int index, bool dayFlag, bool celsius) const;
    QString weatherTempL2HOfIndex(int index, bool celsius) const;
    QString weatherTempH2LOfIndex(int index, bool celsius) const;
    QString weatherDateOfIndex(int index) const;
    QString weatherNongliOfIndex(int index) const;
    // Today's index in the forecast: the first day whose date is today's
    // China date; 0 when there is none (or no record, date or forecast).
    int justtingSetOff() const;
    QString weatherDataReleaseDate() const;
    QString weatherSKUV() const;
    QString weather48UV() const;
    QString weatherUVForIndex(const QString &key) const;

private:
    const CWData *day(int index) const;
    QString tempString(float celsius, bool isHigh, bool inCelsius) const;
    QString tempRange(int index, bool celsius, bool highFirst) const;
};

using UCityInfoPtr = std::shared_ptr<UCityInfo>;
