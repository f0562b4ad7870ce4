// The shipped city list, checked for plausibility: the list was typed by
// hand, so a swapped or mistyped coordinate, an area code of another
// province or a polyphone read the wrong way would otherwise ship unseen.

#include "WeatherFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

struct City
{
    QString name;
    QString pinyin;
    QString code;
    QString province;
    double latitude = 0;
    double longitude = 0;
};

// Great-circle distance by the haversine formula, from coordinates in degrees to kilometres. Two
// points on one meridian a degree apart give h = sin²(0.5°), and so 2 * 6371 * 0.00873, about 111
// km. The differences are squared, so the order of the two cities does not matter.
double kilometres(const City &a, const City &b)
{
    const double rad = std::numbers::pi / 180.0;
    const double dLat = (b.latitude - a.latitude) * rad;
    const double dLon = (b.longitude - a.longitude) * rad;
    // The cosines shrink the share of the longitude: a degree of it spans about 111 km at the
    // equator but only half as much at 60° north. Without them, northern cities would seem too far
    // apart from east to west.
    const double h = std::pow(std::sin(dLat / 2), 2) + std::cos(a.latitude * rad) *
                                                           std::cos(b.latitude * rad) *
                                                           std::pow(std::sin(dLon / 2), 2);
    return 2 * 6371.0 * std::asin(std::sqrt(h));
}

} // namespace

class CityDataTest : public WeatherFixture
{
protected:
    // Every city with its place row.
    static QList<City> cities()
    {
        // The inner join drops a city that has no place row and repeats one that has several, so
        // the size of this list says something about the data; the first test relies on that.
        QList<City> list;
        const auto rows = WeatherCityListDB::defaultDB()->resultsOfQuery(
            u"SELECT c.city_name, c.city_e_name, c.tel_code, p.province, p.latitude, p.longitude "
            "FROM china_city_list c JOIN china_ctiys_list_ex p ON p.city_name = c.city_name "
            "ORDER BY c.indexkey"_s);
        // A failed query turns into an empty list here, not into an error.
        // EveryCityLiesInChinaAmongItsProvince holds the size against the table itself.
        for (const QVariantMap &row : rows.value_or(QList<QVariantMap>())) {
            list.append({row.value(u"city_name"_s).toString(), row.value(u"city_e_name"_s).toString(),
                         row.value(u"tel_code"_s).toString(), row.value(u"province"_s).toString(),
                         row.value(u"latitude"_s).toDouble(), row.value(u"longitude"_s).toDouble()});
        }
        return list;
    }
};

TEST_F(CityDataTest, EveryCityLiesInChinaAmongItsProvince)
{
    const QList<City> all = cities();
    const auto rows =
        WeatherCityListDB::defaultDB()->resultsOfQuery(u"SELECT count(*) AS n FROM china_city_list"_s);
    ASSERT_TRUE(rows && !rows->isEmpty());
    // The plain count comes from china_city_list alone, while all.size() comes from the join, so a
    // city without a place row makes the left side smaller.
    ASSERT_EQ(all.size(), rows->first().value(u"n"_s).toInt()) << "every city has its place row";

    // Counted before the main loop, because the neighbour check needs to know whether a city has
    // any companion in its province. A province with a single city, such as a municipality, has
    // none and is tested for the coordinate range only.
    QHash<QString, int> perProvince;
    for (const City &city : all)
        ++perProvince[city.province];
    for (const City &city : all) {
        // Between the Nansha islands and Mohe, the Pamirs and the Wusuli.
        EXPECT_TRUE(city.latitude >= 3 && city.latitude <= 54 && city.longitude >= 73 &&
                    city.longitude <= 136)
            << qPrintable(city.name);
        if (perProvince.value(city.province) < 2)
            continue;
        // A city of its own province is close by (the farthest, Ngari, is
        // some 900 km from Shigatse) and among its ten nearest cities (a
        // long province such as Inner Mongolia borders many others).
        QList<std::pair<double, bool>> others;
        // Both loops walk the same list by reference, so comparing addresses leaves out exactly
        // the city itself. A copy in either loop would break this, and each city would then find
        // itself at distance 0.
        for (const City &other : all) {
            if (&other != &city)
                others.append({kilometres(city, other), other.province == city.province});
        }
        // Pairs sort by distance first and then by the flag, false before true, so at equal
        // distance a city of another province comes ahead of one of the same province.
        std::sort(others.begin(), others.end());
        const auto own = std::find_if(others.cbegin(), others.cend(), [](const auto &o) { return o.second; });
        // The count of at least two promises a match, but own is dereferenced next, so the test
        // stops here if there is none.
        ASSERT_NE(own, others.cend());
        EXPECT_LT(own->first, 1000.0) << qPrintable(city.name);
        // The position of the nearest city of the same province equals the number of other cities
        // sorted ahead of it. Position 9 still passes as the tenth nearest; position 10 fails.
        EXPECT_LT(own - others.cbegin(), 10)
            << qPrintable(city.name) << " is surrounded by other provinces' cities";
    }
}

TEST_F(CityDataTest, AreaCodesFollowTheirProvince)
{
    // The long-distance numbering: a province's codes share its leading
    // digits (the big cities have two-digit codes of their own).
    const QHash<QString, QString> patterns{
        {u"北京市"_s, u"010"_s},
        {u"天津市"_s, u"022"_s},
        {u"上海市"_s, u"021"_s},
        {u"重庆市"_s, u"023"_s},
        {u"河北省"_s, u"03[13]\\d"_s},
        {u"山西省"_s, u"03[45]\\d"_s},
        {u"内蒙古自治区"_s, u"04[78]\\d"_s},
        {u"辽宁省"_s, u"024|04[12]\\d"_s},
        {u"吉林省"_s, u"04[34]\\d"_s},
        {u"黑龙江省"_s, u"04[56]\\d"_s},
        {u"江苏省"_s, u"025|05[12]\\d"_s},
        {u"浙江省"_s, u"05[78]\\d"_s},
        {u"安徽省"_s, u"05[56]\\d"_s},
        {u"福建省"_s, u"059\\d"_s},
        {u"江西省"_s, u"07[09]\\d"_s},
        {u"山东省"_s, u"05[34]\\d|063\\d"_s},
        {u"河南省"_s, u"03[79]\\d"_s},
        {u"湖北省"_s, u"027|07[12]\\d"_s},
        {u"湖南省"_s, u"07[34]\\d"_s},
        {u"广东省"_s, u"020|07[56]\\d|066\\d"_s},
        {u"广西壮族自治区"_s, u"077\\d"_s},
        {u"海南省"_s, u"0898"_s},
        {u"四川省"_s, u"028|08[123]\\d"_s},
        {u"贵州省"_s, u"085\\d"_s},
        {u"云南省"_s, u"08[78]\\d|069\\d"_s},
        {u"西藏自治区"_s, u"089[1-7]"_s},
        {u"陕西省"_s, u"029|091\\d"_s},
        {u"甘肃省"_s, u"09[34]\\d"_s},
        {u"青海省"_s, u"097\\d"_s},
        {u"宁夏回族自治区"_s, u"095\\d"_s},
        {u"新疆维吾尔自治区"_s, u"09[09]\\d"_s},
        {u"香港特别行政区"_s, u"00852"_s},
        {u"澳门特别行政区"_s, u"00853"_s},
        {u"台湾省"_s, u"00886"_s},
    };
    for (const City &city : cities()) {
        // This must stop the test: for an unknown province value() would return an empty pattern,
        // and the message would blame the area code instead of the province's spelling.
        ASSERT_TRUE(patterns.contains(city.province)) << qPrintable(city.province);
        // Anchoring wraps the whole pattern in a group, so both sides of an alternation have to
        // cover the full code. With 024|04[12]\d, 024 and 0411 match while 0241 does not;
        // unanchored, 0241 would pass because it contains 024.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(patterns.value(city.province)));
        EXPECT_TRUE(pattern.match(city.code).hasMatch())
            << qPrintable(city.name) << " " << qPrintable(city.code) << " in " << qPrintable(city.province);
    }
}

// The expected pinyin is worked out anew for each city: the override file's reading if it lists
// the name, otherwise ICU's transliteration reduced to bare lower-case letters. The names gathered
// on the way then show whether each override still belongs to a city.
TEST_F(CityDataTest, NamesAreUniqueAndPinyinIsTheTransformOrTheOverride)
{
    QHash<QString, QString> overrides;
    QFile file(QStringLiteral(DRAVIK_SOURCE_DIR "/tools/weather-data/pinyin-overrides.tsv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Trimming also removes tabs at the ends, so a name followed by a tab and no reading
        // splits into one field and fails the size check below.
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        // An assertion and not an expectation, since fields[1] is read right after it.
        ASSERT_EQ(fields.size(), 2) << qPrintable(line);
        overrides.insert(fields[0], fields[1]);
    }
    // ICU functions return at once when handed a status that already holds a failure, so it has to
    // start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    // The first step writes syllables with tone marks, the second strips the marks: 北京 becomes
    // "běi jīng" and then "bei jing". The caller owns the created object, hence the unique_ptr.
    std::unique_ptr<icu::Transliterator> transform(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    ASSERT_FALSE(U_FAILURE(status));

    QSet<QString> names;
    const QRegularExpression letters(QRegularExpression::anchoredPattern(u"[a-z]+"_s));
    for (const City &city : cities()) {
        EXPECT_FALSE(names.contains(city.name)) << qPrintable(city.name) << " twice";
        names.insert(city.name);
        EXPECT_TRUE(letters.match(city.pinyin).hasMatch()) << qPrintable(city.pinyin);
        // Both libraries hold UTF-16, so the units are passed on with no conversion. The length
        // counts those units, not characters.
        icu::UnicodeString text(reinterpret_cast<const UChar *>(city.name.utf16()),
                                int32_t(city.name.size()));
        transform->transliterate(text);
        // The length is passed because ICU's buffer need not end in a zero. The transform has
        // changed text in place by now.
        QString read =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(text.getBuffer()), text.length());
        // The list stores a name as one word, so "bei jing" has to become "beijing" before the
        // comparison; separators left in would fail against the letters-only rule as well.
        read.remove(u' ');
        read.remove(u'\'');
        // An override wins over the transform through the default argument of value(). The
        // std::string form lets a failure print readable text.
        EXPECT_EQ(city.pinyin.toStdString(), overrides.value(city.name, read.toLower()).toStdString())
            << qPrintable(city.name);
    }
    // This has to follow the loop over the cities, which fills names. An override whose city was
    // renamed or removed is reported here.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        EXPECT_TRUE(names.contains(it.key()))
            << "the override of " << qPrintable(it.key()) << " names no city";

    // Names with a character of several readings, as the places are called.
    const QList<std::pair<QString, QString>> polyphones{
        {u"成都"_s, u"chengdu"_s},      {u"昌都"_s, u"changdu"_s},        {u"佛山"_s, u"foshan"_s},
        {u"喀什"_s, u"kashi"_s},        {u"锡林郭勒"_s, u"xilinguole"_s}, {u"阿勒泰"_s, u"aletai"_s},
        {u"克孜勒苏"_s, u"kezilesu"_s}, {u"长沙"_s, u"changsha"_s},       {u"重庆"_s, u"chongqing"_s},
        {u"厦门"_s, u"xiamen"_s},       {u"乐山"_s, u"leshan"_s},         {u"蚌埠"_s, u"bengbu"_s},
        {u"六盘水"_s, u"liupanshui"_s}, {u"宿迁"_s, u"suqian"_s},         {u"吐鲁番"_s, u"tulufan"_s},
        {u"那曲"_s, u"naqu"_s},         {u"和田"_s, u"hetian"_s},         {u"朝阳"_s, u"chaoyang"_s},
    };
    WeatherCityListDB *db = WeatherCityListDB::defaultDB();
    // These readings are written out apart from the list and the override file, so the same
    // mistake in both would still show. They also go through queryCityInfo(), the lookup by name,
    // and not through the joined query.
    for (const auto &[name, pinyin] : polyphones)
        EXPECT_EQ(db->queryCityInfo(name).value(u"city_e_name"_s).toString().toStdString(),
                  pinyin.toStdString())
            << qPrintable(name);
}
