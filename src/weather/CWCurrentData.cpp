/*
 * Keeps one city's weather: the present conditions, the forecast days and the life indexes.
 * updateSK and updateYubao fill the two halves independently, and either leaves the record as it
 * was when its input cannot be used. The record can be archived to bytes or a file and read back,
 * with the day numbers checked on the way in. Calendar dates are not stored per day but worked out
 * from strYangLiDate and each day's dOffset.
 */
#include "weather/CWCurrentData.h"

#include "foundation/IcuRegex.h"
#include "foundation/NSDateEX.h"
#include "foundation/NSStringFilter.h"
#include "platform/KeyedArchive.h"
#include "weather/NSDateCweather.h"
#include "weather/NSStringCweather.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// Archiving and reading share this key; with another value, records stored earlier would no longer
// be found.
const QString kRootKey = QStringLiteral("cwtudzc");

// Null for a key that is missing or holds a null value, which lets callers tell "not given" from
// an empty text.
QString text(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

// The first capture group, or null for a null subject, so that lookups can be nested without
// checks between them.
QString firstGroup(const char *pattern, const QString &subject)
{
    if (subject.isNull())
        return QString();
    const IcuRegex expression{QString::fromUtf8(pattern)};
    return expression.capture(subject, 1);
}

// A list shorter than expected gives null texts instead of an access past its end. The index must
// not be negative.
QString entry(const QVariantList &list, int index)
{
    return index < list.size() ? list.at(index).toString() : QString();
}

} // namespace

// Packs the record into nested maps under one root key. Days and life indexes are written even
// when empty; present conditions and the original dictionary only when there are some.
QByteArray CWCurrentData::objectArchiverData() const
{
    QVariantMap record;
    if (mSKData)
        record.insert(QStringLiteral("mSKData"), mSKData->archived());
    record.insert(QStringLiteral("bNightData"), bNightData);
    const auto put = [&record](const char *key, const QString &value) {
        // A null string is left out, and text() turns the missing key back into null on reading.
        if (!value.isNull())
            record.insert(QLatin1String(key), value);
    };
    put("strCityID", strCityID);
    put("strNongLiDate", strNongLiDate);
    put("strYangLiDate", strYangLiDate);
    put("strIssueTime", strIssueTime);
    put("strWeek", strWeek);
    put("strLocalDate", strLocalDate);
    QVariantList days;
    for (const CWData &day : mCWDataArray)
        days.append(day.archived());
    record.insert(QStringLiteral("mCWDataArray"), days);
    QVariantList lives;
    for (const CWLife &life : mLifeIndexs)
        lives.append(life.archived());
    record.insert(QStringLiteral("mLifeIndexs"), lives);
    if (!mOrgWeatherInfo.isEmpty())
        record.insert(QStringLiteral("mOrgWeatherInfo"), mOrgWeatherInfo);
    return platform::KeyedArchive::archive({{kRootKey, record}});
}

// Rebuilds a record from objectArchiverData's bytes. Empty or unreadable data, a missing root map
// or day numbers out of order give nullopt; a missing text field merely stays null.
std::optional<CWCurrentData> CWCurrentData::wcurrentDataForUnarchiver(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    const std::optional<QVariantMap> root = platform::KeyedArchive::unarchive(data);
    if (!root || root->value(kRootKey).typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap record = root->value(kRootKey).toMap();
    CWCurrentData current;
    // Without a map here mSKData stays unset, which is how a record with a forecast alone is told
    // apart.
    if (record.value(QStringLiteral("mSKData")).typeId() == QMetaType::QVariantMap)
        current.mSKData = CWSKData::unarchived(record.value(QStringLiteral("mSKData")).toMap());
    current.bNightData = record.value(QStringLiteral("bNightData")).toBool();
    current.strCityID = text(record, QStringLiteral("strCityID"));
    current.strNongLiDate = text(record, QStringLiteral("strNongLiDate"));
    current.strYangLiDate = text(record, QStringLiteral("strYangLiDate"));
    current.strIssueTime = text(record, QStringLiteral("strIssueTime"));
    current.strWeek = text(record, QStringLiteral("strWeek"));
    current.strLocalDate = text(record, QStringLiteral("strLocalDate"));
    for (const QVariant &day : record.value(QStringLiteral("mCWDataArray")).toList()) {
        CWData read = CWData::unarchived(day.toMap());
        // Days are numbered by the page's tables, in page order: another
        // number is no record of ours.
        const int previous = current.mCWDataArray.isEmpty() ? 0 : current.mCWDataArray.last().dOffset;
        // Numbers must rise from at least 1 to at most kMaxDays. 1, 2, 4 is accepted, since a page
        // may leave a day out; 1, 1 or a leading 0 rejects the whole record, because
        // dayNumberOfIndex would give two days one date or start before today.
        if (read.dOffset <= previous || read.dOffset > kMaxDays)
            return std::nullopt;
        current.mCWDataArray.append(std::move(read));
    }
    for (const QVariant &life : record.value(QStringLiteral("mLifeIndexs")).toList())
        current.mLifeIndexs.append(CWLife::unarchived(life.toMap()));
    if (record.contains(QStringLiteral("mOrgWeatherInfo")))
        current.mOrgWeatherInfo = record.value(QStringLiteral("mOrgWeatherInfo")).toMap();
    return current;
}

// The archive is unpacked again because writeFile takes the root map, not bytes. This way the file
// holds the same structure as objectArchiverData. False when either step fails.
bool CWCurrentData::writeToFile(const QString &path) const
{
    const std::optional<QVariantMap> root = platform::KeyedArchive::unarchive(objectArchiverData());
    return root && platform::KeyedArchive::writeFile(path, *root);
}

bool CWCurrentData::updateSK(const QVariantMap &answer)
{
    // Read into a local first, so an unusable answer does not wipe the conditions already held.
    std::optional<CWSKData> data = CWSKData::WSKData(answer);
    if (!data)
        return false;
    mSKData = std::move(data);
    bNightData = false;
    return true;
}

// Takes in a forecast dictionary such as CHTMLWeatherXML builds. It returns false without touching
// the record when the city id, the city name or every day is missing; otherwise it replaces the
// whole forecast half and leaves mSKData alone.
bool CWCurrentData::updateYubao(const QVariantMap &dictionary)
{
    QVariantMap page = dictionary;
    // The page may come wrapped under "weatherinfo" or as the dictionary itself.
    if (dictionary.value(QStringLiteral("weatherinfo")).typeId() == QMetaType::QVariantMap)
        page = dictionary.value(QStringLiteral("weatherinfo")).toMap();

    const QString cityId = text(page, QStringLiteral("cityid"));
    const QString cityName = text(page, QStringLiteral("CityName"));
    if (cityId.isNull() || cityName.isNull())
        return false;

    // Forecast days first: the record changes only when some day was read.
    QList<CWData> days;
    bool nightMode = false;
    bool firstNightTable = false;
    int firstNightIndex = -1;
    for (int table = 0; table < kMaxDays; ++table) {
        const QVariant value = page.value(QStringLiteral("Table_%1").arg(table));
        // A gap in the table numbers is skipped, not taken as the end: Table_2 is still read when
        // Table_1 is missing.
        if (value.typeId() != QMetaType::QVariantList)
            continue;
        const QVariantList list = value.toList();
        // Place 1 holds "夜间" in a night-only list and "白天" in a full one. nightMode stays set, so
        // at most one table per page is read as night-only.
        if (!nightMode && entry(list, 1).contains(QStringLiteral("夜间"))) {
            nightMode = true;
            firstNightTable = true;
        }
        QString high;
        QString low;
        // Either place may hold either temperature; the key in the map decides which it is.
        for (int index : {3, 8}) {
            const QVariantMap temps = index < list.size() ? list.at(index).toMap() : QVariantMap();
            if (temps.contains(QStringLiteral("高温")))
                high = firstGroup("([-|0-9]+)", temps.value(QStringLiteral("高温")).toString());
            if (temps.contains(QStringLiteral("低温")))
                low = firstGroup("([-|0-9]+)", temps.value(QStringLiteral("低温")).toString());
        }
        CWData day;
        // Numbered from the table, not from the position in the list: Table_0 is day 1, and a
        // skipped table leaves its number unused.
        day.dOffset = table + 1;
        // A missing temperature gets a marker value, so that it is not mistaken for 0 degrees.
        day.fHighTemp = high.isEmpty() ? CWData::kNoHigh : high.toFloat();
        day.fLowTemp = low.isEmpty() ? CWData::kNoLow : low.toFloat();
        if (firstNightTable) {
            // In a night-only list places 2, 4 and 5 describe the night, so they go to the PM
            // fields and the daytime ones are blanked.
            day.strAMWeather = day.strAMfl = day.strAMfx = QStringLiteral("");
            day.strPMWeather = entry(list, 2);
            day.strPMfl = entry(list, 5);
            day.strPMfx = entry(list, 4);
            firstNightIndex = int(days.size());
            firstNightTable = false;
        } else {
            day.strAMWeather = entry(list, 2);
            day.strAMfl = entry(list, 5);
            day.strAMfx = entry(list, 4);
            day.strPMWeather = entry(list, 7);
            day.strPMfl = entry(list, 10);
            day.strPMfx = entry(list, 9);
        }
        days.append(day);
    }
    if (days.isEmpty())
        return false;
    // An evening page: today shows only its night; its daytime parts and
    // high come from the next day.
    if (firstNightIndex == 0 && days.size() > 1) {
        // The low stays today's own: a night-only today with low 12 before a day with high 25
        // becomes 25/12.
        CWData &today = days[0];
        const CWData &next = days.at(1);
        today.fHighTemp = next.fHighTemp;
        today.strAMWeather = next.strAMWeather;
        today.strAMfl = next.strAMfl;
        today.strAMfx = next.strAMfx;
    }

    strCityID = cityId;
    const QString today = text(page, QStringLiteral("today"));
    // "今天是2001年05月06日 星期日" gives "2001年05月06日". The looser patterns after it cover a text without
    // the opening words and a bare stamp such as "2001-05-06 08:00".
    strYangLiDate = firstGroup("今天是(\\d+年\\d+月\\d+日)", today);
    if (strYangLiDate.isNull())
        strYangLiDate = firstGroup("(\\d+年\\d+月\\d+日)", today);
    if (strYangLiDate.isNull())
        strYangLiDate = firstGroup("(\\d{1,4}-\\d{1,2}-\\d{1,2})", today);
    // The word after the week day, if the text has one. The sentence built by CHTMLWeatherXML ends
    // with the week day, so this is null for it.
    strNongLiDate = firstGroup("星期\\S+\\s+(\\S+)", today);
    strWeek = firstGroup("(星期\\S+)", today);
    if (strWeek.isNull())
        strWeek = text(page, QStringLiteral("week"));
    // Only the hour is kept: "2001-05-06 08:00" gives "08". White space before it and a plain
    // colon after it are required.
    strIssueTime = firstGroup("\\s+(\\d{1,2}):", text(page, QStringLiteral("DataReleaseTime")));
    strLocalDate = NSDateEX::localFullStringToChinaDate(0);
    mCWDataArray = days;

    mLifeIndexs.clear();
    for (const QVariant &item : page.value(QStringLiteral("dayLiveing")).toList()) {
        const QVariantMap life = item.toMap();
        // Entries without this key are passed over; an empty value is enough to be kept.
        if (!life.contains(QStringLiteral("ItemImage")))
            continue;
        mLifeIndexs.append({text(life, QStringLiteral("ItemImage")), text(life, QStringLiteral("itemTitle")),
                            text(life, QStringLiteral("itemDetail"))});
    }
    bNightData = false;
    // The dictionary as it was received, wrapper included, not the unwrapped page.
    mOrgWeatherInfo = dictionary;
    return true;
}

std::optional<CWCurrentData> CWCurrentData::wcurrentDataForInfo(const QVariantMap &page, const QVariantMap &sk)
{
    CWCurrentData data;
    // Both updates run before the test; joined in one condition, the second could be skipped. One
    // usable half is enough for a record.
    const bool forecast = data.updateYubao(page);
    const bool current = data.updateSK(sk);
    if (!forecast && !current)
        return std::nullopt;
    return data;
}

// The forecast's date with its hour of issue. An invalid QDateTime when there is no readable date;
// an hour that is missing or not within 0 to 23 leaves the parsed date's time as it is.
QDateTime CWCurrentData::YuBaoIssueDate() const
{
    if (strYangLiDate.isEmpty())
        return QDateTime();
    QDateTime date = NSDateCweather::dateRS222FromString(strYangLiDate);
    // strYangLiDate may hold either form that updateYubao accepts, so the dashed one is tried when
    // the first does not parse.
    if (!date.isValid())
        date = NSDateCweather::MDateFromString(strYangLiDate, QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        return QDateTime();
    bool ok = false;
    const int hour = strIssueTime.toInt(&ok);
    if (ok && hour >= 0 && hour < 24)
        date.setTime(QTime(hour, 0));
    return date;
}

// The date of the day at a list position, counted from strYangLiDate; invalid when that cannot be
// read.
QDateTime CWCurrentData::dateTimeOfIndex(int index) const
{
    QDateTime date = NSDateCweather::dateRS222FromString(strYangLiDate);
    if (!date.isValid())
        date = NSDateCweather::MDateFromString(strYangLiDate, QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        return QDateTime();
    return date.addDays(dayNumberOfIndex(index));
}

// Days from today for a list position. With days numbered 1, 2 and 4, index 2 gives 3, index 5
// gives 3 + 3 = 6 and index -1 gives -1. Without days the index itself is the distance.
qint64 CWCurrentData::dayNumberOfIndex(int index) const
{
    if (mCWDataArray.isEmpty())
        return index;
    // A day the page left out keeps its number; an index outside the days
    // counts on from the nearest one, so no two indexes share a date.
    const qsizetype last = mCWDataArray.size() - 1;
    const qsizetype nearest = std::clamp<qsizetype>(index, 0, last);
    return qint64(mCWDataArray.at(nearest).dOffset) - 1 + (qint64(index) - nearest);
}

QString CWCurrentData::stringWeekZW(int weekday)
{
    return NSStringCweather::stringZHOUWeekFromInt(weekday);
}

// A readable dump of the record, one line per item. The line for present conditions appears only
// when there are some, and a missing temperature shows as its marker value.
QString CWCurrentData::description() const
{
    QStringList lines;
    lines << QStringLiteral("city: %1").arg(strCityID) << QStringLiteral("date: %1 %2 %3").arg(strYangLiDate, strWeek, strNongLiDate)
          << QStringLiteral("issue: %1, local: %2").arg(strIssueTime, strLocalDate);
    if (mSKData)
        lines << QStringLiteral("now: %1 %2%3 %4").arg(mSKData->strSKTemp, mSKData->strFX, mSKData->strFL, mSKData->strTime);
    for (const CWData &day : mCWDataArray)
        lines << QStringLiteral("day %1: %2/%3 %4 %5").arg(day.dOffset).arg(day.fHighTemp).arg(day.fLowTemp).arg(day.strAMWeather, day.strPMWeather);
    lines << QStringLiteral("CWDATA-END!!!");
    return lines.join(u'\n');
}
