/*
 * Looks up cities and places in the SQLite city database. Each query opens its own read-only
 * connection in resultsOfQuery, binds the values, copies the rows into maps keyed by column name
 * and closes the connection again, so no handle is shared between calls. City ids stored as
 * enciphered blobs are turned into text while a row is read, and encipherCityID does the reverse.
 * The name searches use LIKE and pass their input through escapeLike first.
 */
#include "weather/WeatherCityListDB.h"

#include "foundation/VTAESBlocks.h"
#include "foundation/VTCipherConfig.h"
#include "weather/WDUtility.h"

#include <QThread>

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Counted over the whole query, not per row: ten waits of 100 ms hold the calling thread for about
// one second, and the eleventh busy answer ends the reading.
constexpr int kMaxBusyWaits = 10;

// The column names of a statement's rows, and which hold an enciphered
// city id; read once per query, not per row.
struct Columns
{
    // Both lists run parallel to the statement's columns, so one index serves both.
    QStringList names;
    QList<bool> cityIds;
};

Columns columnsOf(sqlite3_stmt *statement)
{
    Columns columns;
    const int count = sqlite3_column_count(statement);
    columns.names.reserve(count);
    columns.cityIds.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(statement, i));
        // The name is lowered first, so "City_ID" counts too, as does a longer name such as
        // "city_id2".
        columns.cityIds.append(name.toLower().startsWith(QLatin1String("city_id")));
        columns.names.append(name);
    }
    return columns;
}

// Sets `dropped` when SQLite cannot deliver a text value, so the caller skips the whole row
// instead of using a half-filled one.
QVariantMap rowOf(sqlite3_stmt *statement, const Columns &columns, bool *dropped)
{
    QVariantMap row;
    *dropped = false;
    for (int i = 0; i < columns.names.size(); ++i) {
        const QString &name = columns.names.at(i);
        switch (sqlite3_column_type(statement, i)) {
        case SQLITE_INTEGER:
            row.insert(name, qint64(sqlite3_column_int64(statement, i)));
            break;
        case SQLITE_FLOAT:
            row.insert(name, sqlite3_column_double(statement, i));
            break;
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            if (!text) {
                *dropped = true;
                return {};
            }
            // The text is fetched before its byte count, the order SQLite advises, because
            // fetching may convert the value and change its length. QString copies the bytes,
            // which are valid only until the next step.
            row.insert(name, QString::fromUtf8(text, sqlite3_column_bytes(statement, i)));
            break;
        }
        case SQLITE_BLOB: {
            const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(statement, i)),
                                   sqlite3_column_bytes(statement, i));
            // Only blobs are deciphered. An id stored as text or as a number goes through its own
            // case above unchanged.
            if (columns.cityIds.at(i))
                row.insert(name, WeatherCityListDB::jmCityID(bytes));
            else
                row.insert(name, bytes);
            break;
        }
        default:
            break; // NULL: left out
        }
    }
    return row;
}

} // namespace

WeatherCityListDB *WeatherCityListDB::defaultDB()
{
    // Created on first use and never deleted, so the pointer stays valid until the program ends.
    static WeatherCityListDB *db = new WeatherCityListDB();
    return db;
}

QString WeatherCityListDB::dbPath() const
{
    return mPath.isEmpty() ? WDUtility::appDocumentsFile(QLatin1String(WDUtility::kCityDatabase)) : mPath;
}

// nullopt means the database could not be opened. SQL that fails to prepare gives an empty list,
// and a step that fails midway returns the rows read so far, so an empty or short list does not
// prove there were no more matches.
std::optional<QList<QVariantMap>> WeatherCityListDB::resultsOfQuery(const QString &sql, const QVariantList &values)
{
    // A missing file or a folder in its place fails to open (read-only
    // opening never creates one); an empty name would open a temporary one.
    const QString path = dbPath();
    if (path.isEmpty())
        return std::nullopt;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return std::nullopt;
    }
    QList<QVariantMap> rows;
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) == SQLITE_OK && statement) {
        // SQLite numbers its parameters from 1, hence i + 1.
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            // SQLite never treats a blob as equal to a text, so byte arrays must be bound as blobs
            // to match blob columns.
            if (value.typeId() == QMetaType::QByteArray) {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy, needed because `bytes` is gone
                // at the end of this branch, before the first step.
                sqlite3_bind_blob(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            } else if (value.isNull()) {
                sqlite3_bind_null(statement, i + 1);
            } else {
                const QByteArray bytes = value.toString().toUtf8();
                sqlite3_bind_text(statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            }
        }
        const Columns columns = columnsOf(statement);
        int busy = 0;
        for (;;) {
            const int result = sqlite3_step(statement);
            if (result == SQLITE_BUSY) {
                if (++busy > kMaxBusyWaits)
                    break;
                QThread::msleep(100);
                continue;
            }
            if (result != SQLITE_ROW)
                break;
            bool dropped = false;
            QVariantMap row = rowOf(statement, columns, &dropped);
            if (!dropped)
                rows.append(std::move(row));
        }
    }
    // The statement goes first, as sqlite3_close refuses to close a connection that still has one.
    // Finalizing null does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

QVariantMap WeatherCityListDB::queryCityInfo(const QString &name)
{
    if (name.isEmpty())
        return {};
    // With the wildcards escaped, LIKE compares the whole name but ignores ASCII case, so
    // "beijing" finds "BeiJing".
    const QString escaped = escapeLike(name);
    const auto rows = resultsOfQuery(QStringLiteral("SELECT * FROM china_city_list WHERE city_name LIKE ? ESCAPE '\\' "
                                                    "OR city_e_name LIKE ? ESCAPE '\\' LIMIT 1"),
                                     {escaped, escaped});
    return rows && !rows->isEmpty() ? rows->first() : QVariantMap();
}

QVariantMap WeatherCityListDB::queryCityGPS(const QString &name)
{
    if (name.isEmpty())
        return {};
    const auto rows = resultsOfQuery(
        QStringLiteral("SELECT * FROM china_ctiys_list_ex WHERE local_name LIKE ? ESCAPE '\\'"), {escapeLike(name)});
    if (!rows)
        return {};
    // LIKE may also return names that differ in case. This loop accepts only an exact match.
    for (const QVariantMap &row : *rows) {
        if (row.value(QStringLiteral("local_name")).toString() == name)
            return row;
    }
    return {};
}

QVariantMap WeatherCityListDB::placeOfCity(const QString &cityName)
{
    if (cityName.isEmpty())
        return {};
    const auto rows =
        resultsOfQuery(QStringLiteral("SELECT * FROM china_ctiys_list_ex WHERE city_name = ? LIMIT 1"), {cityName});
    return rows && !rows->isEmpty() ? rows->first() : QVariantMap();
}

// Tries the name as a city first. Failing that, it looks the name up as a place and searches for
// the city that row belongs to. An empty name falls through both lookups to an empty map.
QVariantMap WeatherCityListDB::queryCityOfPlace(const QString &name)
{
    const QVariantMap city = queryCityInfo(name);
    if (!city.isEmpty())
        return city;
    const QString cityName = queryCityGPS(name).value(QStringLiteral("city_name")).toString();
    return cityName.isEmpty() ? QVariantMap() : queryCityInfo(cityName);
}

QList<CityInfo> WeatherCityListDB::getListAllCityInfo()
{
    QList<CityInfo> cities;
    const auto rows = resultsOfQuery(QStringLiteral("SELECT * FROM china_city_list"));
    if (!rows)
        return cities;
    for (const QVariantMap &row : *rows) {
        // NULL columns are left out of the row, so they read here as 0 or an empty string.
        CityInfo city(row.value(QStringLiteral("indexkey")).toInt());
        city.mCityName = row.value(QStringLiteral("city_name")).toString();
        city.mCityPinYin = row.value(QStringLiteral("city_e_name")).toString();
        city.mZipID = row.value(QStringLiteral("tel_code")).toString();
        city.mCityID = row.value(QStringLiteral("city_id")).toString();
        cities.append(city);
    }
    return cities;
}

QList<QVariantMap> WeatherCityListDB::searchCities(const QString &prefix)
{
    if (prefix.isEmpty())
        return {};
    // The wildcard is added after escaping, so it is the only active one: the input "5%" becomes
    // "5\%%" and finds names that begin with "5%".
    const QString pattern = escapeLike(prefix) + u'%';
    const auto rows = resultsOfQuery(QStringLiteral("SELECT * FROM china_city_list WHERE city_name LIKE ? ESCAPE '\\' "
                                                    "OR city_e_name LIKE ? ESCAPE '\\' OR tel_code LIKE ? ESCAPE '\\' "
                                                    "ORDER BY tel_code ASC"),
                                     {pattern, pattern, pattern});
    return rows.value_or(QList<QVariantMap>());
}

QStringList WeatherCityListDB::placeNamesNear(double latitude, double longitude)
{
    const auto rows = resultsOfQuery(
        QStringLiteral("SELECT local_name, province, latitude, longitude FROM china_ctiys_list_ex"));
    // NaN would make each distance comparison false and leave the first row as the nearest.
    // Returning on an empty list also ensures that `nearest` is set after the loop.
    if (!rows || rows->isEmpty() || !std::isfinite(latitude) || !std::isfinite(longitude))
        return {};
    const QVariantMap *nearest = nullptr;
    double best = 0;
    // A degree of longitude shrinks with the cosine of the latitude. At 60 degrees the scale is
    // 0.5, so 2 degrees of longitude weigh as much as 1 of latitude. Squared distances are enough
    // to find the smallest, so no root is taken.
    const double scale = std::cos(latitude * std::numbers::pi / 180.0);
    for (const QVariantMap &row : *rows) {
        const double dLat = row.value(QStringLiteral("latitude")).toDouble() - latitude;
        const double dLon = (row.value(QStringLiteral("longitude")).toDouble() - longitude) * scale;
        const double distance = dLat * dLat + dLon * dLon;
        if (!nearest || distance < best) {
            nearest = &row;
            best = distance;
        }
    }
    QStringList names;
    // The place comes before its province, and an empty one is skipped, so the list may hold fewer
    // than two names.
    for (const char *key : {"local_name", "province"}) {
        const QString name = nearest->value(QLatin1String(key)).toString();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Reverses encipherCityID, so both must use the same configuration and key. Empty input returns
// early with an empty id.
QString WeatherCityListDB::jmCityID(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("");
    const int padded = VT_AESPadLength(int(bytes.size()));
    QByteArray buffer(padded, '\0');
    std::memcpy(buffer.data(), bytes.constData(), size_t(bytes.size()));
    const VTCipherConfig config = VTCipherConfig::builtin();
    // The buffer holds every block the bytes' length spans.
    VT_AESDecryptBlocks(config, config.dataKey.data(), reinterpret_cast<std::uint8_t *>(buffer.data()),
                        int(bytes.size()));
    // The zero bytes that filled the last block are cut off here. If the text fills the buffer
    // exactly there is no zero byte, and the whole buffer is the id.
    const qsizetype end = buffer.indexOf('\0');
    return QString::fromUtf8(buffer.constData(), end < 0 ? buffer.size() : end);
}

QByteArray WeatherCityListDB::encipherCityID(const QString &id)
{
    const QByteArray text = id.toUtf8();
    // The zero fill marks the end of the id for jmCityID, so an id must not contain a zero
    // character itself.
    QByteArray buffer(VT_AESPadLength(int(text.size())), '\0');
    std::memcpy(buffer.data(), text.constData(), size_t(text.size()));
    const VTCipherConfig config = VTCipherConfig::builtin();
    VT_AESEncryptBlocks(config, config.dataKey.data(), reinterpret_cast<std::uint8_t *>(buffer.data()),
                        int(buffer.size()));
    return buffer;
}

QString WeatherCityListDB::escapeLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (QChar c : text) {
        // The backslash is escaped as well, otherwise one in the input would act on the character
        // after it: "a_b\c" becomes "a\_b\\c". This works only in queries that declare ESCAPE with
        // a backslash.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}
