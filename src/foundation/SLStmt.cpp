/*
 * Runs SQL text through SQLite one statement at a time: the text is kept as UTF-8 with the offset
 * of the next statement, and preparing moves that offset along. The usual order is prepare, bind,
 * step, read columns, then reset to run again or prepare the next. Library results pass through
 * setResult, which keeps the low byte and fills the caller's SLError on failure only. Two cursors,
 * one for parameters and one for columns, serve the overloads without an index; preparing and
 * resetting put both back to 0, stepping only the column one.
 */
#include "foundation/SLStmt.h"

#include <sqlite3.h>

#include <climits>

namespace {

const QString kDomain = QStringLiteral("sqlite");

// The low byte decides, so extended codes count with their primary one: 2067 (a unique constraint)
// is 0x813, low byte 19, an error. SQLITE_ROW (100) and SQLITE_DONE (101) lie above the range and
// pass as success.
bool isError(int code)
{
    const int primary = code & 0xFF;
    return primary >= 1 && primary <= 99;
}

} // namespace

SLStmt::SLStmt(std::shared_ptr<SLDatabase> database) : mDatabase(std::move(database))
{
}

SLStmt::~SLStmt()
{
    // Runs before the members are destroyed, so the statement is finalised while the connection is
    // still held. sqlite3_close refuses to close a connection that has unfinalised statements.
    closeWithError(nullptr);
}

std::unique_ptr<SLStmt> SLStmt::stmtWithDatabase(std::shared_ptr<SLDatabase> database)
{
    return std::make_unique<SLStmt>(std::move(database));
}

// Returns false in every case, so callers can return its result directly. The low byte goes to
// errorCode(), while "Code" keeps the whole value.
bool SLStmt::fail(int code, const QString &message, SLError *error)
{
    mErrorCode = code & 0xFF;
    if (error) {
        error->domain = kDomain;
        error->code = mErrorCode;
        error->userInfo = {{QStringLiteral("Code"), qint64(code)}, {QStringLiteral("Message"), message}};
    }
    return false;
}

bool SLStmt::setResult(int code, SLError *error)
{
    // On success `error` is left untouched, so its content means something only after a false
    // answer.
    if (!isError(code)) {
        mErrorCode = code & 0xFF;
        return true;
    }
    sqlite3 *db = mDatabase ? mDatabase->dtbs() : nullptr;
    // Copied now: the next call on the connection replaces the library's text.
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return fail(code, message, error);
}

// sqlite3_finalize repeats the error of the statement's last failed step, so false here may tell
// of that earlier failure. With no statement, errorCode() keeps its value.
bool SLStmt::finalize(SLError *error)
{
    if (!mStmt)
        return true;
    // sqlite3_finalize frees the statement whatever it answers.
    const int rc = sqlite3_finalize(mStmt);
    mStmt = nullptr;
    return setResult(rc, error);
}

bool SLStmt::prepareAt(qsizetype offset, SLError *error)
{
    sqlite3 *db = mDatabase ? mDatabase->dtbs() : nullptr;
    if (!db)
        return fail(SQLITE_MISUSE, QStringLiteral("no database"), error);
    // sqlite3_prepare_v2 takes the length as an int, so a longer remainder is refused before the
    // cast could cut it.
    const qsizetype remaining = mFullSQL.size() - offset;
    if (remaining > INT_MAX)
        return fail(SQLITE_TOOBIG, QStringLiteral("SQL text too long"), error);
    const char *start = mFullSQL.constData() + offset;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, start, int(remaining), &mStmt, &tail);
    mThisSQL = offset;
    // The tail points just past the statement that was compiled. For "SELECT 1; SELECT 2" the
    // first call leaves 9 here; the second starts at 9 and leaves 18, the size of the text, which
    // ends the sequence.
    mNextSQL = tail ? offset + (tail - start) : mFullSQL.size();
    mCurrentSQL = mStmt ? QString::fromUtf8(sqlite3_sql(mStmt)) : QString();
    mBind = 0;
    mColumn = 0;
    // Blank text or a lone comment compiles to no statement and SQLITE_OK: the answer is false,
    // yet `error` stays unfilled and errorCode() is 0.
    return setResult(rc, error) && mStmt != nullptr;
}

bool SLStmt::prepareSQL(const QString &sql, SLError *error)
{
    // The old statement's error is dropped, so `error` tells only about the new text.
    closeWithError(nullptr);
    mFullSQL = sql.toUtf8();
    mThisSQL = 0;
    mNextSQL = 0;
    return prepareAt(0, error);
}

bool SLStmt::prepareNextWithError(SLError *error)
{
    // A failed step of the current statement surfaces here and stops the move. The statement is
    // gone by then and the offset unchanged, so calling again goes on with the next one.
    if (!finalize(error))
        return false;
    if (mNextSQL >= mFullSQL.size())
        return false;
    return prepareAt(mNextSQL, error);
}

bool SLStmt::resetWithError(SLError *error)
{
    if (!mStmt)
        return false;
    mBind = 0;
    mColumn = 0;
    // Bound values survive a reset; only the cursor returns to the first parameter. Like
    // finalising, sqlite3_reset reports the last step's error again.
    return setResult(sqlite3_reset(mStmt), error);
}

bool SLStmt::closeWithError(SLError *error)
{
    // The text and next offset stay, so prepareNextWithError can still go on after a close.
    finalize(error);
    mCurrentSQL = QString();
    return true;
}

bool SLStmt::stepWithError(SLError *error)
{
    mColumn = 0;
    if (!mStmt)
        return fail(SQLITE_MISUSE, QStringLiteral("no statement"), error);
    const int rc = sqlite3_step(mStmt);
    setResult(rc, error);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool SLStmt::stepHasRowWithError(SLError *error)
{
    mColumn = 0;
    if (!mStmt)
        return fail(SQLITE_MISUSE, QStringLiteral("no statement"), error);
    const int rc = sqlite3_step(mStmt);
    setResult(rc, error);
    return rc == SQLITE_ROW;
}

bool SLStmt::stepOverRowsWithError(SLError *error)
{
    mColumn = 0;
    if (!mStmt)
        return fail(SQLITE_MISUSE, QStringLiteral("no statement"), error);
    int rc;
    while ((rc = sqlite3_step(mStmt)) == SQLITE_ROW) {
    }
    // The loop ends on SQLITE_DONE or an error, and only that last code is recorded.
    setResult(rc, error);
    return rc == SQLITE_DONE;
}

QStringList SLStmt::columnNames() const
{
    QStringList names;
    const int count = columnCount();
    for (int i = 0; i < count; ++i)
        names.append(columnName(i));
    return names;
}

int SLStmt::columnCount() const
{
    return mStmt ? sqlite3_column_count(mStmt) : 0;
}

QString SLStmt::columnName(int index) const
{
    if (!mStmt || index < 0 || index >= columnCount())
        return {};
    return QString::fromUtf8(sqlite3_column_name(mStmt, index));
}

QString SLStmt::columnName() const
{
    return columnName(mColumn);
}

int SLStmt::columnType() const
{
    return columnType(mColumn);
}

int SLStmt::intValue(int index) const
{
    return mStmt ? sqlite3_column_int(mStmt, index) : 0;
}

qint64 SLStmt::longLongValue(int index) const
{
    return mStmt ? sqlite3_column_int64(mStmt, index) : 0;
}

QString SLStmt::stringValue(int index) const
{
    if (!mStmt)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(mStmt, index));
    if (!text)
        return {};
    // The size is asked after sqlite3_column_text, which may convert the value, so it counts the
    // UTF-8 bytes. Passing it keeps text after an embedded NUL.
    return QString::fromUtf8(text, sqlite3_column_bytes(mStmt, index));
}

int SLStmt::columnType(int index) const
{
    // SQLITE_NULL without a statement sends value() to its default branch, so it never hands a
    // null statement to SQLite.
    return mStmt ? sqlite3_column_type(mStmt, index) : SQLITE_NULL;
}

QVariant SLStmt::value(int index) const
{
    switch (columnType(index)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(mStmt, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(mStmt, index);
    case SQLITE_TEXT:
        return stringValue(index);
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(mStmt, index));
        const int size = sqlite3_column_bytes(mStmt, index);
        // SQLite gives a null pointer for a zero-length blob; the result is still a QByteArray,
        // unlike the invalid QVariant for NULL.
        return bytes ? QByteArray(bytes, size) : QByteArray("");
    }
    default:
        return {};
    }
}

int SLStmt::intValue()
{
    // The cursor moves on whatever the read gives; the next step puts it back to 0.
    return intValue(mColumn++);
}

qint64 SLStmt::longLongValue()
{
    return longLongValue(mColumn++);
}

QString SLStmt::stringValue()
{
    return stringValue(mColumn++);
}

QVariant SLStmt::value()
{
    return value(mColumn++);
}

// Reads by index, so the column cursor stays. When two columns share a name, the later non-NULL
// one replaces the earlier.
QVariantMap SLStmt::allValues() const
{
    QVariantMap values;
    const int count = columnCount();
    for (int i = 0; i < count; ++i) {
        if (columnType(i) != SQLITE_NULL)
            values.insert(columnName(i), value(i));
    }
    return values;
}

QStringList SLStmt::bindNames() const
{
    QStringList names;
    if (!mStmt)
        return names;
    // This is the largest parameter number, not a count of distinct names: "?3" alone gives 3,
    // with nameless entries for 1 and 2.
    const int count = sqlite3_bind_parameter_count(mStmt);
    for (int i = 1; i <= count; ++i) {
        const char *name = sqlite3_bind_parameter_name(mStmt, i);
        names.append(name ? QString::fromUtf8(name) : QString(""));
    }
    return names;
}

int SLStmt::findBinding(const QString &name) const
{
    if (!mStmt || name.isEmpty())
        return -1;
    // SQLite counts parameters from 1 and answers 0 for an unknown name, so subtracting 1 gives
    // both the position and the -1. The name includes its prefix, as in ":id".
    return sqlite3_bind_parameter_index(mStmt, name.toUtf8().constData()) - 1;
}

bool SLStmt::bindLongLong(qint64 value, int index, SLError *error)
{
    if (!mStmt)
        return fail(SQLITE_MISUSE, QStringLiteral("no statement"), error);
    return setResult(sqlite3_bind_int64(mStmt, index + 1, value), error);
}

bool SLStmt::bindNullForIndex(int index, SLError *error)
{
    if (!mStmt)
        return fail(SQLITE_MISUSE, QStringLiteral("no statement"), error);
    return setResult(sqlite3_bind_null(mStmt, index + 1), error);
}

bool SLStmt::bindData(const QByteArray &data, int index, SLError *error)
{
    if (!mStmt)
        return fail(SQLITE_MISUSE, QStringLiteral("no statement"), error);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `data` need not outlive the call. A null
    // QByteArray binds a zero-length blob, not NULL.
    return setResult(sqlite3_bind_blob64(mStmt, index + 1, data.constData(), sqlite3_uint64(data.size()),
                                         SQLITE_TRANSIENT),
                     error);
}

bool SLStmt::bindValue(const QVariant &value, int index, SLError *error)
{
    const QMetaType type = value.metaType();
    auto bindText = [&](const QString &text) {
        if (!mStmt)
            return fail(SQLITE_MISUSE, QStringLiteral("no statement"), error);
        // This buffer dies when the lambda returns, so SQLite must take its own copy.
        const QByteArray utf8 = text.toUtf8();
        return setResult(sqlite3_bind_text64(mStmt, index + 1, utf8.constData(), sqlite3_uint64(utf8.size()),
                                             SQLITE_TRANSIENT, SQLITE_UTF8),
                         error);
    };
    switch (type.id()) {
    case QMetaType::QByteArray:
        return bindData(value.toByteArray(), index, error);
    case QMetaType::QString:
        return bindText(value.toString());
    case QMetaType::Nullptr:
        return bindNullForIndex(index, error);
    case QMetaType::Bool:
        return bindText(value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        // An int 42 is bound as the text "42". A column with INTEGER affinity stores it as a
        // number again, but an expression without affinity sees text; bindLongLong binds a true
        // integer.
        return bindText(value.toString());
    default:
        if (error)
            *error = SLError{kDomain, -1, {}};
        return false;
    }
}

bool SLStmt::bindLongLong(qint64 value, SLError *error)
{
    // The cursor advances even when binding fails, so later values keep their positions.
    return bindLongLong(value, mBind++, error);
}

bool SLStmt::bindNullWithError(SLError *error)
{
    return bindNullForIndex(mBind++, error);
}

bool SLStmt::bindData(const QByteArray &data, SLError *error)
{
    return bindData(data, mBind++, error);
}

bool SLStmt::bindValue(const QVariant &value, SLError *error)
{
    return bindValue(value, mBind++, error);
}

// Binds by index, leaving the positional cursor alone. A key missing from the answer either names
// no parameter or failed to bind; with {":id": 7, ":x": 1} and "WHERE id = :id", the answer holds
// only ":id".
QSet<QString> SLStmt::bindDictionary(const QVariantMap &values)
{
    QSet<QString> bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int index = findBinding(it.key());
        if (index >= 0 && bindValue(it.value(), index, nullptr))
            bound.insert(it.key());
    }
    return bound;
}
