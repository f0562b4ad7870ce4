/*
 * Runs lookups against the city database through the shared WeatherCityListDB: by whole name, by
 * prefix or area code, and by position. The position tests go full circle, from coordinates to a
 * place name, from that to a city, and from the city back to its place row. Another test points
 * the same object at missing, foreign and truncated files and resets the path at its end, since
 * the object is shared. The last one checks that enciphering and deciphering a city id undo each
 * other.
 */
#include "WeatherFixture.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

class CityDatabaseTest : public WeatherFixture
{
protected:
    // Keeps the order of the rows, so a comparison with its result checks the sorting as well as
    // the content. A row without the column adds an empty string and does not vanish.
    static QStringList names(const QList<QVariantMap> &rows)
    {
        QStringList list;
        for (const QVariantMap &row : rows)
            list << row.value(u"city_name"_s).toString();
        return list;
    }
};

TEST_F(CityDatabaseTest, EveryRowHasADecipheredDigitId)
{
    const QList<CityInfo> cities = WeatherCityListDB::defaultDB()->getListAllCityInfo();
    // A lower bound, so cities may be added without touching this test.
    ASSERT_GE(cities.size(), 340);
    QSet<QString> ids;
    for (const CityInfo &city : cities) {
        // Needed beside the digit check, because all_of is true for an empty string.
        EXPECT_FALSE(city.mCityID.isEmpty());
        EXPECT_TRUE(std::all_of(city.mCityID.begin(), city.mCityID.end(), [](QChar c) { return c.isDigit(); }))
            << qPrintable(city.mCityName);
        EXPECT_EQ(city.mCityPinYin, city.mCityPinYin.toLower());
        EXPECT_FALSE(city.mCityPinYin.contains(u' '));
        ids << city.mCityID;
    }
    // The set swallows repeats, so equal sizes mean that no two cities share an id.
    EXPECT_EQ(ids.size(), cities.size());
    // The polyphones read as the override list says.
    EXPECT_EQ(WeatherCityListDB::defaultDB()->queryCityInfo(u"长沙"_s).value(u"city_e_name"_s), u"changsha"_s);
    EXPECT_EQ(WeatherCityListDB::defaultDB()->queryCityInfo(u"重庆"_s).value(u"city_e_name"_s), u"chongqing"_s);
    EXPECT_EQ(WeatherCityListDB::defaultDB()->queryCityInfo(u"厦门"_s).value(u"city_e_name"_s), u"xiamen"_s);
}

TEST_F(CityDatabaseTest, WholeNameLookup)
{
    WeatherCityListDB *db = WeatherCityListDB::defaultDB();
    // Latin letters match whatever their case: the stored pinyin is lower case, as the test above
    // demands.
    EXPECT_EQ(db->queryCityInfo(u"ChangSha"_s).value(u"city_name"_s), u"长沙"_s);
    EXPECT_TRUE(db->queryCityInfo(u"长"_s).isEmpty()); // no wild cards are added
    EXPECT_TRUE(db->queryCityInfo(u"%"_s).isEmpty());
    // As an SQL wild card the underscore would stand for the s and find changsha; here it has to
    // be taken literally.
    EXPECT_TRUE(db->queryCityInfo(u"chang_ha"_s).isEmpty());
    EXPECT_TRUE(db->queryCityInfo(QString()).isEmpty());
    EXPECT_EQ(db->queryCityGPS(u"长沙市"_s).value(u"province"_s), u"湖南省"_s);
    // The place comes first and the province last; the test below relies on this order when it
    // takes first() and last().
    EXPECT_EQ(db->placeNamesNear(28.2, 112.9), QStringList({u"长沙市"_s, u"湖南省"_s}));
    // Only the name is set, so GPSInfo() has to find the place row from 长沙 without the 市 of the
    // row's own name.
    UCityInfo city;
    city.mCityName = u"长沙"_s;
    EXPECT_EQ(city.GPSInfo().value(u"province"_s), u"湖南省"_s);
}

TEST_F(CityDatabaseTest, PlacesGoByTheirOwnNames)
{
    WeatherCityListDB *db = WeatherCityListDB::defaultDB();
    struct Case
    {
        double latitude, longitude;
        QString place, city;
    };
    // Near each seat: the prefecture's own name, which the position lookup
    // turns back into its city; only a city is called "市".
    const Case cases[] = {
        {42.89, 129.51, u"延边朝鲜族自治州"_s, u"延边"_s},
        {28.31, 109.74, u"湘西土家族苗族自治州"_s, u"湘西"_s},
        {41.76, 86.15, u"巴音郭楞蒙古自治州"_s, u"巴音郭楞"_s},
        {22.32, 114.17, u"香港特别行政区"_s, u"香港"_s},
        // 加格达奇, the seat of 大兴安岭, not 塔河 far to the north.
        {50.42, 124.12, u"大兴安岭地区"_s, u"大兴安岭"_s},
        {28.2, 112.9, u"长沙市"_s, u"长沙"_s},
    };
    for (const Case &c : cases) {
        const QStringList names = db->placeNamesNear(c.latitude, c.longitude);
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(names.first(), c.place);
        // Place and province are handed over together, and the name chosen from them must still
        // lead back to the city. Choosing the province would lose it.
        const QString chosen = CalWeather::choosePlaceName({names.first(), names.last()});
        EXPECT_EQ(db->queryCityOfPlace(chosen).value(u"city_name"_s), c.city) << qPrintable(c.place);
        UCityInfo city;
        city.mCityName = c.city;
        // The way back: the short city name yields the place row whose local_name is the name
        // found by position.
        EXPECT_EQ(city.GPSInfo().value(u"local_name"_s), c.place);
    }
    // Adding 市 to the short name is the tempting shortcut; these names must find nothing, because
    // the places are not called so.
    for (const QString &wrong : {u"延边市"_s, u"湘西市"_s, u"巴音郭楞市"_s, u"香港市"_s})
        EXPECT_TRUE(db->queryCityGPS(wrong).isEmpty()) << qPrintable(wrong);
    EXPECT_TRUE(db->queryCityOfPlace(u"某某自治州"_s).isEmpty());
}

TEST_F(CityDatabaseTest, PrefixSearch)
{
    WeatherCityListDB *db = WeatherCityListDB::defaultDB();
    // The order is part of the expectation here, unlike in the area code check below.
    EXPECT_EQ(names(db->searchCities(u"长"_s)), QStringList({u"长治"_s, u"长春"_s, u"长沙"_s}));
    // The sixth letter decides: changzhi and changchun share "chang" with changsha, but only
    // changsha goes on with s.
    const QStringList chang = names(db->searchCities(u"CHANGS"_s));
    EXPECT_EQ(chang, QStringList({u"长沙"_s}));
    // Area code: every city whose code begins so, by code.
    QStringList codes = names(db->searchCities(u"0731"_s));
    // The three cities share one code, so sorting by code leaves their order open; both lists are
    // sorted before they are compared.
    codes.sort();
    QStringList expected{u"长沙"_s, u"株洲"_s, u"湘潭"_s};
    expected.sort();
    EXPECT_EQ(codes, expected);
    // Neighbours are compared as text, and equal codes are allowed because several cities can
    // share one.
    const QList<QVariantMap> ordered = db->searchCities(u"07"_s);
    for (qsizetype i = 1; i < ordered.size(); ++i)
        EXPECT_LE(ordered.at(i - 1).value(u"tel_code"_s).toString(), ordered.at(i).value(u"tel_code"_s).toString());
    // Wild cards are letters like any other.
    EXPECT_TRUE(db->searchCities(u"%"_s).isEmpty());
    EXPECT_TRUE(db->searchCities(u"_"_s).isEmpty());
    EXPECT_TRUE(db->searchCities(u"'; DROP TABLE china_city_list; --"_s).isEmpty());
    // Asked after the quoted DROP TABLE text, so it also shows that the table still answers.
    EXPECT_FALSE(db->searchCities(u"北"_s).isEmpty());
}

TEST_F(CityDatabaseTest, BrokenDatabasesAnswerNothing)
{
    WeatherCityListDB *db = WeatherCityListDB::defaultDB();
    const QString path = mHome->path() + u"/broken"_s;
    db->setDbPath(path);
    // A failed query gives an empty optional, which differs from a query that ran and found no
    // rows.
    EXPECT_FALSE(db->resultsOfQuery(u"SELECT * FROM china_city_list"_s)); // missing
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(db->resultsOfQuery(u"SELECT * FROM china_city_list"_s)); // a folder
    // The folder has to go before a file can be created under the same path.
    ASSERT_TRUE(QDir(path).removeRecursively());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a database");
    // Closing flushes the text to disk before the database is opened on it.
    file.close();
    EXPECT_TRUE(db->searchCities(u"chang"_s).isEmpty());
    EXPECT_TRUE(db->queryCityInfo(u"长沙"_s).isEmpty());
    // Truncated halfway.
    QFile shipped(WDUtility::appDocumentsFile(u"vtss"_s));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The first half keeps the beginning of the real file, so this gets further than plain text
    // would before the missing part is noticed.
    file.write(bytes.left(bytes.size() / 2));
    file.close();
    db->searchCities(u"c"_s); // whatever it finds, it does not crash
    db->setDbPath(QString());
}

TEST_F(CityDatabaseTest, CityIdsDecipherByTheirLength)
{
    // Lengths of 1, 5, 9 and 16 digits: shorter than one 8-byte block, just over one, and exactly
    // two. The padding must come off again in each case, or the round trip would return extra
    // characters.
    for (const QString &id : {u"1"_s, u"10125"_s, u"101250101"_s, u"1012501011234567"_s}) {
        const QByteArray blob = WeatherCityListDB::encipherCityID(id);
        EXPECT_EQ(blob.size() % 8, 0);
        EXPECT_NE(blob, id.toUtf8());
        EXPECT_EQ(WeatherCityListDB::jmCityID(blob), id);
    }
    // A 5-byte blob is read from an 8-byte zero-padded buffer, never past it.
    const QByteArray five = WeatherCityListDB::encipherCityID(u"12345"_s).left(5);
    EXPECT_LE(WeatherCityListDB::jmCityID(five).size(), 8);
    EXPECT_EQ(WeatherCityListDB::jmCityID(QByteArray()), u""_s);
}
