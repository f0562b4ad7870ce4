// Writes the shipped city database from the checked-in city list:
//   make_city_db <cities.tsv> <pinyin-overrides.tsv> <output>
// cities.tsv: name, area code, weather id, latitude, longitude, province,
// place name (tab-separated; the place is the prefecture under its own name,
// which the place table of the position lookup holds with its city's name). The pinyin comes from ICU's Han-Latin transform, except
// for the names the override list spells out. City ids are enciphered with
// the block cipher's built-in data key, which the application deciphers.
// The file is written beside the output and renamed over it.
#include "foundation/VTAESBlocks.h"
#include "foundation/VTCipherConfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QTextStream>

#include <sqlite3.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Transliterates in place and then strips what the transform leaves between syllables, so 北京 goes
// through "bei jing" to "beijing". Latin-ASCII has already removed the tone marks by then.
QString pinyinOf(icu::Transliterator *transform, const QString &name)
{
    // QString and UnicodeString both hold UTF-16, so the code units are handed over as they are,
    // with the length counted in units and not in characters.
    icu::UnicodeString text(reinterpret_cast<const UChar *>(name.utf16()), int32_t(name.size()));
    transform->transliterate(text);
    QString result = QString::fromUtf16(reinterpret_cast<const char16_t *>(text.getBuffer()), text.length());
    result.remove(u' ');
    result.remove(u'\'');
    return result.toLower();
}

// Copies the id to the front of a zero-filled buffer of the padded length and enciphers that
// buffer in place, so the bytes after the text are zeros before enciphering.
QByteArray encipher(const QString &id)
{
    const QByteArray text = id.toUtf8();
    QByteArray buffer(VT_AESPadLength(int(text.size())), '\0');
    std::memcpy(buffer.data(), text.constData(), size_t(text.size()));
    const VTCipherConfig config = VTCipherConfig::builtin();
    VT_AESEncryptBlocks(config, config.dataKey.data(), reinterpret_cast<std::uint8_t *>(buffer.data()),
                        int(buffer.size()));
    return buffer;
}

// Splits each line at its tabs, skipping blank lines and those that start with #. A file that
// can't be opened gives an empty list, just as an empty file does: main stops on that for the
// cities, but goes on without overrides for the second file.
QList<QStringList> readTable(const QString &path)
{
    QList<QStringList> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        // Trimming also takes tabs off the ends, so a row whose first or last column is empty
        // comes out with fewer fields and fails the column count in main.
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            rows << line.split(u'\t');
    }
    return rows;
}

// Runs SQL that returns no rows and prints SQLite's message on failure. The message is allocated
// by SQLite, so it must go back through sqlite3_free.
bool exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "make_city_db: %s\n", message ? message : "error");
    sqlite3_free(message);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_city_db <cities.tsv> <pinyin-overrides.tsv> <output>\n");
        return 2;
    }
    const QList<QStringList> cities = readTable(QString::fromLocal8Bit(argv[1]));
    QHash<QString, QString> overrides;
    // Rows without exactly two columns are passed over, and a name listed twice keeps its last
    // spelling.
    for (const QStringList &row : readTable(QString::fromLocal8Bit(argv[2]))) {
        if (row.size() == 2)
            overrides.insert(row[0], row[1]);
    }
    if (cities.isEmpty()) {
        std::fprintf(stderr, "make_city_db: no cities in %s\n", argv[1]);
        return 1;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> transform(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "make_city_db: no Han-Latin transform\n");
        return 1;
    }

    const QString output = QString::fromLocal8Bit(argv[3]);
    const QString partial = output + QStringLiteral(".partial");
    // A partial file left by an interrupted run could already hold the tables, and CREATE TABLE
    // would then fail.
    QFile::remove(partial);
    sqlite3 *db = nullptr;
    if (sqlite3_open(partial.toUtf8().constData(), &db) != SQLITE_OK)
        return 1;
    // The transaction opened here stays open until the COMMIT after the loop, so the rows are
    // written together instead of one commit for each insert.
    bool ok = exec(db, "BEGIN;"
                       "CREATE TABLE china_city_list (indexkey INTEGER PRIMARY KEY, city_name TEXT, "
                       "city_e_name TEXT, tel_code TEXT, city_id BLOB);"
                       "CREATE TABLE china_ctiys_list_ex (local_name TEXT, province TEXT, latitude REAL, "
                       "longitude REAL, city_name TEXT);");
    sqlite3_stmt *city = nullptr;
    sqlite3_stmt *place = nullptr;
    // Once a step has failed, the && skips the later ones and their statements stay null, which
    // sqlite3_finalize accepts.
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO china_city_list VALUES (?,?,?,?,?)", -1, &city, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO china_ctiys_list_ex VALUES (?,?,?,?,?)", -1, &place, nullptr) == SQLITE_OK;
    int key = 0;
    for (const QStringList &row : cities) {
        if (!ok)
            break;
        if (row.size() != 7) {
            std::fprintf(stderr, "make_city_db: bad line: %s\n", qPrintable(row.join(u' ')));
            ok = false;
            break;
        }
        const QString &name = row[0];
        const QByteArray nameUtf8 = name.toUtf8();
        // An override for the full city name wins over the transform's reading.
        const QByteArray pinyin = overrides.value(name, pinyinOf(transform.get(), name)).toUtf8();
        const QByteArray code = row[1].toUtf8();
        const QByteArray id = encipher(row[2]);
        // Keys run from 1 in the order of the city list, so reordering the list renumbers the
        // cities.
        sqlite3_bind_int(city, 1, ++key);
        // A length of -1 reads up to the terminating zero. SQLITE_TRANSIENT makes SQLite take its
        // own copy, so the bound bytes needn't outlive this pass of the loop.
        sqlite3_bind_text(city, 2, nameUtf8.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(city, 3, pinyin.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(city, 4, code.constData(), -1, SQLITE_TRANSIENT);
        // Enciphered bytes can include zeros, so the blob is bound with its exact length.
        sqlite3_bind_blob(city, 5, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        // The statement must be reset before the next row can be bound to it. Plain assignment is
        // enough because the check at the top of the loop lets only a true ok get here.
        ok = sqlite3_step(city) == SQLITE_DONE && sqlite3_reset(city) == SQLITE_OK;
        // The place's own name (延边朝鲜族自治州, 香港特别行政区), and the
        // city it belongs to.
        const QByteArray local = row[6].toUtf8();
        const QByteArray province = row[5].toUtf8();
        sqlite3_bind_text(place, 1, local.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(place, 2, province.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(place, 3, row[3].toDouble());
        sqlite3_bind_double(place, 4, row[4].toDouble());
        // The same name is stored in both tables, which lets a place found by position lead to its
        // city's row.
        sqlite3_bind_text(place, 5, nameUtf8.constData(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(place) == SQLITE_DONE && sqlite3_reset(place) == SQLITE_OK;
    }
    // Both statements are finalized before the close, since sqlite3_close refuses to close a
    // connection that still has statements.
    sqlite3_finalize(city);
    sqlite3_finalize(place);
    ok = ok && exec(db, "COMMIT;");
    sqlite3_close(db);
    if (!ok) {
        QFile::remove(partial);
        return 1;
    }
    // QFile::rename doesn't replace an existing file, so the old output has to go first. By now
    // the database is committed and closed.
    QFile::remove(output);
    return QFile::rename(partial, output) ? 0 : 1;
}
