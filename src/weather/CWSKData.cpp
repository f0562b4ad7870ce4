/*
 * Reads the current conditions out of a decoded service answer and converts them to and from their
 * archive map. WSKData() checks the required fields and the temperature range before it fills the
 * rest, and dates the bare observation hour through observationTime(). Archiving skips null texts,
 * so a field the answer lacked is still null after a round trip.
 */
#include "weather/CWSKData.h"

#include "foundation/NSDateEX.h"
#include "weather/CWUnit.h"

namespace {

constexpr double kLowestTemp = -90.0;
constexpr double kHighestTemp = 70.0;

// Digits and ".", with one leading minus.
bool isTemperatureNumber(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // isDigit() also accepts digits of other scripts, such as full-width ones, so the code
        // point is limited to ASCII.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        // A minus counts only in front of something: "-5" passes, while "-" and "5-" do not.
        if (c == u'.' || (c == u'-' && i == 0 && text.size() > 1))
            continue;
        return false;
    }
    return true;
}

QString text(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QLatin1String(key));
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

// The observation time as "%d年%d月%d日 <time>": the China date of today, or
// of the day before when the hour is later than the China hour now (the
// reading was taken yesterday). A text that is not a short time gives the
// China time one hour ago.
QString observationTime(const QString &time)
{
    const QDateTime china = NSDateEX::localToChinaDate();
    if (time.isEmpty() || time.size() > 5)
        return NSDateEX::localFullStringToChinaDate(-1);
    const qsizetype colon = time.indexOf(u':');
    bool ok = false;
    const int hour = (colon >= 0 ? time.left(colon) : time).toInt(&ok);
    QDate day = china.date();
    // With the China clock at 00:20 on 14 December, "23:55" has hour 23 > 0 and is dated 13
    // December; at 09:00, "08:15" keeps the 14th.
    if (ok && hour <= 24 && hour > china.time().hour())
        day = day.addDays(-1);
    return QStringLiteral("%1年%2月%3日 %4").arg(day.year()).arg(day.month()).arg(day.day()).arg(time);
}

} // namespace

QString CWSKData::strSKTempF() const
{
    if (strSKTemp.isNull())
        return QString();
    if (!isTemperatureNumber(strSKTemp))
        return strSKTemp;
    // "25" gives 25 × 1.8 + 32 = "77.0", and "-5" gives "23.0".
    return QString::asprintf("%.1f", double(CWUnit::C2F(strSKTemp.toFloat())));
}

std::optional<CWSKData> CWSKData::WSKData(const QVariantMap &answer)
{
    const QVariant infoValue = answer.value(QStringLiteral("weatherinfo"));
    if (infoValue.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap info = infoValue.toMap();
    CWSKData data;
    data.strFID = text(info, "cityid");
    data.strSKTemp = text(info, "temp");
    // Without an id or a temperature the whole answer is refused; the fields below may be missing.
    if (data.strFID.isNull() || data.strSKTemp.isNull())
        return std::nullopt;
    // Only numeric texts are range-checked, so a text such as "暂无" is kept as it is.
    if (isTemperatureNumber(data.strSKTemp)) {
        const double temp = data.strSKTemp.toDouble();
        if (temp < kLowestTemp || temp > kHighestTemp)
            return std::nullopt;
    }
    data.strFL = text(info, "WS");
    if (data.strFL.isNull())
        data.strFL = QStringLiteral("");
    data.strFX = text(info, "WD");
    data.strSD = text(info, "SD");
    data.strAP = text(info, "AP");
    data.strSM = text(info, "sm");
    const QString time = text(info, "time");
    // strTime stays null when the answer has no time; the one-hour-ago fallback is for a time that
    // is present but empty or too long.
    if (!time.isNull())
        data.strTime = observationTime(time);
    return data;
}

QVariantMap CWSKData::archived() const
{
    QVariantMap map;
    const auto put = [&map](const char *key, const QString &value) {
        if (!value.isNull())
            map.insert(QLatin1String(key), value);
    };
    put("strFID", strFID);
    put("strSKTemp", strSKTemp);
    put("strFX", strFX);
    put("strFL", strFL);
    put("strSD", strSD);
    put("strAP", strAP);
    put("strTime", strTime);
    put("strSM", strSM);
    return map;
}

CWSKData CWSKData::unarchived(const QVariantMap &map)
{
    CWSKData data;
    data.strFID = text(map, "strFID");
    data.strSKTemp = text(map, "strSKTemp");
    data.strFX = text(map, "strFX");
    data.strFL = text(map, "strFL");
    data.strSD = text(map, "strSD");
    data.strAP = text(map, "strAP");
    data.strTime = text(map, "strTime");
    data.strSM = text(map, "strSM");
    return data;
}
