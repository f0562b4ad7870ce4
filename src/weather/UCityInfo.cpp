/*
 * Starts a city's downloads, stores their results and turns them into display texts.
 * StartGetWeatherData marks the current conditions and the city page as running and queues them;
 * updateSKData and updateCMData later take the answers, fill the shared mCWData, set the final
 * state and tell the delegate. The text methods only read mCWData and answer with a placeholder
 * when a value is absent. Those about a forecast day go through day() or dateTimeOfIndex, where
 * index 0 is the first stored day, which need not be today.
 */
#include "weather/UCityInfo.h"

#include "weather/CWUnit.h"
#include "weather/NCalendar.h"
#include "weather/NSStringCweather.h"
#include "weather/UCityInfoUpdateDelegate.h"
#include "weather/WDUtility.h"
#include "weather/WeatherCityListDB.h"
#include "weather/ZWQueueManager.h"
#include "weather/ZWQueueOption.h"

#include <cmath>
#include <limits>

namespace {

// Serves both as an answer and as a mark to look for: source texts that contain it are treated as
// missing.
const QString kNoData = QStringLiteral("暂无");

QString orEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QString windDirection(const QString &direction)
{
    // Both wordings become one, so the comparisons in weatherWindOfIndex see them as the same
    // direction.
    return direction == NSStringCweather::FXNoPower() ? NSStringCweather::FWeiFeng() : orEmpty(direction);
}

// A temperature as whole degrees (truncated); none for a value that no int
// holds: a page may claim any number.
std::optional<int> wholeDegrees(float value)
{
    // The upper test is >= because the largest int, 2147483647, rounds up to 2147483648 as a
    // float, which no longer fits. The lower limit is exact as a float, so it is allowed.
    if (!std::isfinite(value) || value < float(std::numeric_limits<int>::min())
        || value >= float(std::numeric_limits<int>::max()))
        return std::nullopt;
    // The fraction is cut toward zero: -3.7 becomes -3.
    return int(value);
}

} // namespace

UCityInfo::UCityInfo(const CityInfo &city) : CityInfo(city)
{
    mSortID = 0;
}

void UCityInfo::StartGetWeatherData(std::optional<bool> run)
{
    if (bUpdataSK == Running && bUpdataCM == Running && bUpdataCQT == Running)
        return;
    // No value means run at once; only an explicit false queues without running.
    const bool now = run.value_or(true);
    // Only a city held by a shared pointer (as the store holds them) can be
    // queued.
    const UCityInfoPtr self = weak_from_this().lock();
    if (!self)
        return;
    const auto queue = [&](DownloadType type) {
        auto option = ZWQueueOption::Option(self, type);
        if (now)
            option->addToQueue();
        else
            option->addToQueueNORun();
    };
    // Each download has its own state, so a call made while one is running starts just the other.
    if (bUpdataSK != Running) {
        if (mUpdateDelegate)
            mUpdateDelegate->CityInfoUpdateSKStart(this, std::nullopt);
        // Set before queueing, or a result that arrived during the queue call would be overwritten
        // with Running.
        bUpdataSK = Running;
        queue(CurrentConditions);
    }
    if (bUpdataCM != Running) {
        if (mUpdateDelegate)
            mUpdateDelegate->CityInfoUpdateYuBaoStart(this, std::nullopt);
        bUpdataCM = Running;
        queue(CityPage);
    }
}

void UCityInfo::CancelUpdate()
{
    // Only Running is reset, which lets StartGetWeatherData queue the download again; Done and
    // Failed stay as they are.
    if (bUpdataSK == Running)
        bUpdataSK = Idle;
    if (bUpdataCM == Running)
        bUpdataCM = Idle;
}

QUrl UCityInfo::optionURLFrom(int type) const
{
    switch (type) {
    case CurrentConditions:
        return WDUtility::WeatherChinaSKLink(mCityID);
    case CityPage:
        return WDUtility::WeatherChinaCommonLink(mCityID);
    case Chart:
        return WDUtility::WeatherChinaChartLink(mCityID);
    default:
        return QUrl();
    }
}

bool UCityInfo::updateSKData(const std::optional<QVariantMap> &answer, const std::optional<WeatherError> &error)
{
    // The store has to exist before the answer is parsed. It also remains after a failed answer,
    // so readers must check for the conditions or the day as well as for mCWData.
    CreateCWData();
    const bool ok = answer && mCWData->updateSK(*answer);
    // Set before the delegate is told, so a delegate that calls isUpdateFinish in its callback
    // sees this download as ended.
    bUpdataSK = ok ? Done : Failed;
    if (mUpdateDelegate) {
        std::optional<WeatherError> told = error;
        // The caller's error takes precedence; this one is used when the answer was absent or
        // unreadable and no reason was given.
        if (!ok && !told)
            told = WeatherError{QStringLiteral("UCityInfo"), -101, QStringLiteral("Parser SKData failed!")};
        mUpdateDelegate->CityInfoUpdateSKFinish(this, ok ? error : told);
    }
    return ok;
}

bool UCityInfo::updateCMData(const std::optional<QVariantMap> &page, const std::optional<WeatherError> &error)
{
    CreateCWData();
    const bool ok = page && mCWData->updateYubao(*page);
    // Same order as in updateSKData: store, state, delegate.
    bUpdataCM = ok ? Done : Failed;
    if (mUpdateDelegate) {
        std::optional<WeatherError> told = error;
        if (!ok && !told)
            told = WeatherError{QStringLiteral("UCityInfo"), -102, QStringLiteral("Parser YuBaoData failed!")};
        mUpdateDelegate->CityInfoUpdateYuBaoFinish(this, ok ? error : told);
    }
    return ok;
}

bool UCityInfo::updateSKChartData(const QByteArray &data, const std::optional<WeatherError> &error)
{
    Q_UNUSED(error)
    mSKQTData = data;
    // The bytes are kept unparsed, so there is nothing that can fail here, and the delegate is not
    // told.
    bUpdataCQT = Done;
    return true;
}

bool UCityInfo::isUpdateFinish() const
{
    const auto ended = [](qint32 state) { return state == Done || state == Failed; };
    // A failed download counts as finished. The chart is left out, so waiting callers depend on
    // the other two only.
    return ended(bUpdataCM) && ended(bUpdataSK);
}

bool UCityInfo::isEqualUCityInfo(const UCityInfo *other) const
{
    // The service's id alone decides; two records with different keys or names are equal if it
    // matches.
    return other && other->mCityID == mCityID;
}

void UCityInfo::CreateCWData()
{
    // Created once and then kept, because the two downloads fill different parts of it and a new
    // one would discard what the other had stored.
    if (!mCWData)
        mCWData.emplace();
}

QVariantMap UCityInfo::mCityZSInfo() const
{
    return mCWData ? mCWData->mOrgWeatherInfo : QVariantMap();
}

QVariantMap UCityInfo::GPSInfo() const
{
    return WeatherCityListDB::defaultDB()->placeOfCity(mCityName);
}

const CWData *UCityInfo::day(int index) const
{
    // The shared bounds check for the day texts. The pointer refers into the array, so it must not
    // be kept across an update.
    if (!mCWData || index < 0 || index >= mCWData->mCWDataArray.size())
        return nullptr;
    return &mCWData->mCWDataArray.at(index);
}

QString UCityInfo::weatherSKTemp(bool celsius) const
{
    const QString none = QStringLiteral("    N/A    ");
    if (!mCWData || !mCWData->mSKData)
        return none;
    const QString temp = celsius ? mCWData->mSKData->strSKTemp : mCWData->mSKData->strSKTempF();
    // The test is for containing the mark, so longer forms such as "暂无实况" are caught too.
    if (temp.isEmpty() || temp.contains(kNoData))
        return none;
    return temp + CWUnit::duFlag();
}

QString UCityInfo::weatherSKShiDu() const
{
    if (!mCWData || !mCWData->mSKData)
        return QStringLiteral("N/A");
    const QString humidity = mCWData->mSKData->strSD;
    if (humidity.isEmpty() || humidity.contains(kNoData))
        return QStringLiteral("N/A");
    return humidity;
}

QString UCityInfo::weatherSKfeng() const
{
    if (!mCWData || !mCWData->mSKData)
        return QStringLiteral("暂无实况");
    const CWSKData &now = *mCWData->mSKData;
    // Only when both parts are missing is there no wind to show; with one present, the other adds
    // nothing to the text.
    if (now.strFX.isEmpty() && now.strFL.isEmpty())
        return QStringLiteral("暂无预报");
    return windDirection(now.strFX) + orEmpty(now.strFL);
}

QString UCityInfo::weatherSKState(bool dayFlag, int index) const
{
    return dayFlag ? weatherAMStateOfIndex(index) : weatherPMStateOfIndex(index);
}

QString UCityInfo::weatherAMStateOfIndex(int index) const
{
    const CWData *d = day(index);
    return d ? orEmpty(d->strAMWeather) : QStringLiteral("");
}

QString UCityInfo::weatherPMStateOfIndex(int index) const
{
    const CWData *d = day(index);
    return d ? orEmpty(d->strPMWeather) : QStringLiteral("");
}

QString UCityInfo::weatherStateOfIndex(int index, bool isDay) const
{
    Q_UNUSED(isDay)
    const CWData *d = day(index);
    if (!d)
        return QStringLiteral("暂无预报");
    const bool am = !d->strAMWeather.isEmpty();
    const bool pm = !d->strPMWeather.isEmpty();
    // "多云" and "晴" give "多云转晴"; two equal states are written once.
    if (am && pm)
        return d->strAMWeather == d->strPMWeather ? d->strPMWeather
                                                  : d->strAMWeather + NSStringCweather::zhuang() + d->strPMWeather;
    if (am)
        return d->strAMWeather;
    if (pm)
        return d->strPMWeather;
    return QStringLiteral("暂无预报");
}

QString UCityInfo::weatherSKStateOfIndex(int index, bool isDay) const
{
    // By day the whole day's change is shown; by night only the second half still matters, and an
    // empty one is not replaced by the first.
    if (isDay)
        return weatherStateOfIndex(index, isDay);
    const CWData *d = day(index);
    if (!d || d->strPMWeather.isEmpty())
        return QStringLiteral("暂无预报");
    return d->strPMWeather;
}

QString UCityInfo::weatherWindOfIndex(int index) const
{
    const CWData *d = day(index);
    if (!d)
        return QStringLiteral("暂无预报");
    const QString weiFeng = NSStringCweather::FWeiFeng();
    const QString amFx = windDirection(d->strAMfx);
    const QString pmFx = windDirection(d->strPMfx);
    const QString amFl = orEmpty(d->strAMfl);
    const QString pmFl = orEmpty(d->strPMfl);
    QString wind;
    // With one direction for both halves it is written once: "北风" with "3-4级" and "4-5级" gives
    // "北风3-4级转4-5级". A light breeze drops its strength altogether.
    if (amFx == pmFx) {
        if (amFx == weiFeng)
            wind = weiFeng;
        else if (amFl == pmFl)
            wind = amFx + amFl;
        else
            wind = amFx + amFl + NSStringCweather::zhuang() + pmFl;
    } else if (amFx == weiFeng) {
        // The light half is left out, so the stronger wind stands alone without a change sign.
        wind = pmFx + pmFl;
    } else if (pmFx == weiFeng) {
        wind = amFx + amFl;
    } else {
        wind = amFx + amFl + NSStringCweather::zhuang() + pmFx + pmFl;
    }
    // Happens when the direction is empty and the text starts with the strength, as in "小于3级";
    // that is shown as a light breeze.
    if (wind.startsWith(QStringLiteral("小于")))
        return weiFeng;
    if (wind.contains(kNoData))
        return QStringLiteral("暂无实况");
    return wind;
}

QString UCityInfo::tempString(float celsius, bool isHigh, bool inCelsius) const
{
    Q_UNUSED(isHigh)
    const std::optional<int> mark = wholeDegrees(celsius);
    // The missing-value marks are Celsius: test them before converting.
    if (!mark || *mark == int(CWData::kNoLow) || *mark == int(CWData::kNoHigh))
        return QStringLiteral("N/A");
    // Fahrenheit is converted from the full value and then cut, so the fraction lost in the
    // Celsius mark does not carry over. The converted number is checked again, since it can leave
    // the int range.
    const std::optional<int> value = inCelsius ? mark : wholeDegrees(CWUnit::C2F(celsius));
    if (!value)
        return QStringLiteral("N/A");
    return QString::number(*value) + CWUnit::duFlag();
}

QString UCityInfo::weatherAMTempStringOfIndex(int index, bool celsius) const
{
    const CWData *d = day(index);
    // The day half shows the high and the night half the low. A day that does not exist gives "",
    // unlike an existing day without a value, which gives "N/A".
    return d ? tempString(d->fHighTemp, true, celsius) : QStringLiteral("");
}

QString UCityInfo::weatherPMTempStringOfIndex(int index, bool celsius) const
{
    const CWData *d = day(index);
    return d ? tempString(d->fLowTemp, false, celsius) : QStringLiteral("");
}

QString UCityInfo::weatherTempOfIndex(int index, bool dayFlag, bool celsius) const
{
    return dayFlag ? weatherTempH2LOfIndex(index, celsius) : weatherTempL2HOfIndex(index, celsius);
}

QString UCityInfo::tempRange(int index, bool celsius, bool highFirst) const
{
    const CWData *d = day(index);
    if (!d)
        return kNoData;
    const float low = celsius ? d->fLowTemp : d->fLowTempf();
    const float high = celsius ? d->fHighTemp : d->fHighTempf();
    const float lowest = celsius ? -70.0f : -20.0f;
    const float highest = celsius ? 50.0f : 160.0f;
    // NaN fails both comparisons and so counts as missing, like a value out of bounds. The bounds
    // also keep the int casts below within range.
    const auto valid = [&](float value) { return value >= lowest && value <= highest; };
    const QString unit = celsius ? CWUnit::CWStringCUnit() : CWUnit::CWStringFUnit();
    const float first = highFirst ? high : low;
    const float second = highFirst ? low : high;
    if (valid(first) && valid(second))
        return QStringLiteral("%1%2%3%4").arg(int(first)).arg(CWUnit::CWStringTransfer()).arg(int(second)).arg(unit);
    // One usable end is shown alone with its unit, whichever position it had.
    if (valid(first))
        return QString::number(int(first)) + unit;
    if (valid(second))
        return QString::number(int(second)) + unit;
    return QStringLiteral("N/A");
}

QString UCityInfo::weatherTempL2HOfIndex(int index, bool celsius) const
{
    return tempRange(index, celsius, false);
}

QString UCityInfo::weatherTempH2LOfIndex(int index, bool celsius) const
{
    return tempRange(index, celsius, true);
}

QString UCityInfo::weatherDateOfIndex(int index) const
{
    if (!mCWData)
        return QStringLiteral("");
    const QDateTime date = mCWData->dateTimeOfIndex(index);
    if (!date.isValid())
        return QStringLiteral("");
    const QDate d = date.date();
    const QString week = CWCurrentData::stringWeekZW(d.dayOfWeek());
    if (week.isEmpty())
        return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day());
    return QStringLiteral("%1月%2日(%3)").arg(d.month()).arg(d.day()).arg(week);
}

QString UCityInfo::weatherNongliOfIndex(int index) const
{
    if (!mCWData)
        return QStringLiteral("");
    const QDateTime date = mCWData->dateTimeOfIndex(index);
    if (!date.isValid())
        return QStringLiteral("");
    return NCalendar::nongForYear(date.date().year(), date.date().month(), date.date().day());
}

int UCityInfo::justtingSetOff() const
{
    if (!mCWData || !mCWData->YuBaoIssueDate().isValid() || mCWData->mCWDataArray.isEmpty())
        return 0;
    const QDate today = WDUtility::currentChinaDate().date();
    for (int index = 0; index < mCWData->mCWDataArray.size(); ++index) {
        // If day 0 is yesterday and day 1 is today, the answer is 1. The comparison uses China's
        // date, not the machine's. No match gives 0 as well, so callers cannot tell that case from
        // a forecast starting today.
        if (mCWData->dateTimeOfIndex(index).date() == today)
            return index;
    }
    return 0;
}

QString UCityInfo::weatherDataReleaseDate() const
{
    if (!mCWData)
        return QStringLiteral("");
    QString chosen;
    const QString issue = mCWData->strIssueTime;
    // The observation time comes first, but only if it has at least 8 characters; a bare "10:30"
    // is passed over in favour of the forecast's dates.
    if (mCWData->mSKData && mCWData->mSKData->strTime.size() > 7) {
        chosen = mCWData->mSKData->strTime;
    } else if (!mCWData->strYangLiDate.isEmpty()) {
        // The issue text is taken as an hour: "2014年3月5日" and "08" give "2014年3月5日 08:00".
        chosen = issue.isEmpty() ? mCWData->strYangLiDate : QStringLiteral("%1 %2:00").arg(mCWData->strYangLiDate, issue);
    } else if (!mCWData->strLocalDate.isEmpty()) {
        const QString local = mCWData->strLocalDate;
        // A local date with a colon already has its time, so the issue time is not added again.
        chosen = local.contains(u':') || issue.isEmpty() ? local : QStringLiteral("%1 %2").arg(local, issue);
    }
    if (chosen.isEmpty())
        return QStringLiteral("");
    // "2014年3月5日 08:00" becomes "2014-3-5 08:00"; months and days are not padded.
    chosen.replace(QStringLiteral("年"), QStringLiteral("-")).replace(QStringLiteral("月"), QStringLiteral("-"));
    chosen.remove(QStringLiteral("日"));
    return QStringLiteral("气象台发布时间:%1").arg(chosen);
}

QString UCityInfo::weatherUVForIndex(const QString &key) const
{
    // Other life-index keys are refused even if the list holds them.
    if (!mCWData || (key != QLatin1String("index_uv") && key != QLatin1String("index48_uv")))
        return kNoData;
    for (const CWLife &life : mCWData->mLifeIndexs) {
        // The first entry with the key decides, even when its value is empty.
        if (life.lKey == key)
            return life.lValue.isEmpty() ? kNoData : life.lValue;
    }
    return kNoData;
}

QString UCityInfo::weatherSKUV() const
{
    return weatherUVForIndex(QStringLiteral("index_uv"));
}

QString UCityInfo::weather48UV() const
{
    return weatherUVForIndex(QStringLiteral("index48_uv"));
}
