#pragma once

#include "weather/CWData.h"
#include "weather/CWLife.h"
#include "weather/CWSKData.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The weather of one city: current conditions, up to six forecast days, the
// life indexes and the header texts of the city page. Filled from the two
// answers of the weather service, stored as a keyed archive in the user-city
// database. Copies are deep.
class CWCurrentData
{
public:
    std::optional<CWSKData> mSKData;
    bool bNightData = false; // every update clears it; nothing sets it
    QString strCityID;
    QString strNongLiDate; // lunar date of the page's "today" line
    QString strYangLiDate; // "yyyy年MM月dd日" or "yyyy-MM-dd"
    QString strIssueTime;  // the forecast's issue hour
    QString strWeek;
    QString strLocalDate; // China time of the download, "%d年%d月%d日 %d:00"
    QList<CWData> mCWDataArray;
    QList<CWLife> mLifeIndexs;
    QVariantMap mOrgWeatherInfo; // the city-page dictionary last read

    static constexpr int kMaxDays = 6;

    // The archive bytes (root object under "cwtudzc"), and back; nullopt for
    // no bytes, bytes that are not such an archive, or days numbered outside
    // the page's tables or out of order.
    QByteArray objectArchiverData() const;
    static std::optional<CWCurrentData> wcurrentDataForUnarchiver(const QByteArray &data);
    bool writeToFile(const QString &path) const;

    // Takes a decoded current-conditions answer; false (record unchanged)
    // when it holds no current conditions.
    bool updateSK(const QVariantMap &answer);
    // Takes a city-page dictionary (its "weatherinfo" entry when it has one);
    // false (record unchanged) without the header or any forecast day.
    bool updateYubao(const QVariantMap &page);
    // A record from both; nullopt when both updates fail.
    static std::optional<CWCurrentData> wcurrentDataForInfo(const QVariantMap &page, const QVariantMap &sk);

    // The page date with its issue hour; invalid without a date.
    QDateTime YuBaoIssueDate() const;
    // The date of forecast day `index`: the page date moved by the day's own
    // place on the page (a day the page left out keeps its date), in
    // calendar days; an index past the days counts on from the last one.
    // Invalid without a date.
    QDateTime dateTimeOfIndex(int index) const;
    static QString stringWeekZW(int weekday);

    QString description() const;

private:
    // Calendar days from the page date to forecast day `index`.
    qint64 dayNumberOfIndex(int index) const;

public:

    friend bool operator==(const CWCurrentData &, const CWCurrentData &) = default;
};
