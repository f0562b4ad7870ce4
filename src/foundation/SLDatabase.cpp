#include "foundation/SLDatabase.h"

#include "platform/PrivateFile.h"

#include <QDebug>

#include <sqlite3.h>

namespace {

// A path of a file on disk: not the in-memory or temporary database, nor a
// URI.
bool isFilePath(const QString &path)
{
    return !path.isEmpty() && path != QLatin1String(":memory:") && !path.startsWith(QLatin1String("file:"));
}

} // namespace

SLDatabase::SLDatabase(const QString &path)
{
    // SQLite makes a new file readable by all (and its journals like it):
    // the file is made the user's alone first, an older one restricted.
    if (isFilePath(path))
        platform::PrivateFile::prepare(path);
    const int rc = sqlite3_open(path.toUtf8().constData(), &mDtbs);
    setResult(rc);
    if (mDtbs)
        sqlite3_extended_result_codes(mDtbs, 1);
}

SLDatabase::~SLDatabase()
{
    // A handle is made even when opening fails, and must be closed as well.
    const int rc = sqlite3_close(mDtbs);
    if (rc != SQLITE_OK)
        qInfo().noquote() << QStringLiteral("Error %1 while closing database.").arg(rc);
}

std::shared_ptr<SLDatabase> SLDatabase::databaseWithPath(const QString &path)
{
    return std::make_shared<SLDatabase>(path);
}

void SLDatabase::setResult(int code)
{
    mExtendedErr = code;
    mMsg = mDtbs ? QString::fromUtf8(sqlite3_errmsg(mDtbs)) : QString::fromUtf8(sqlite3_errstr(code));
    if (code != SQLITE_OK && (code & 0xFF) <= 99)
        qInfo().noquote() << QStringLiteral("SLDatabase: (%1) %2").arg(code).arg(mMsg);
}

bool SLDatabase::execSQL(const QString &sql)
{
    if (!mDtbs) {
        setResult(SQLITE_MISUSE);
        return false;
    }
    setResult(sqlite3_exec(mDtbs, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
    return mExtendedErr == SQLITE_OK;
}

qint64 SLDatabase::lastInserted() const
{
    return mDtbs ? sqlite3_last_insert_rowid(mDtbs) : 0;
}
