#pragma once

#include "foundation/SLDatabase.h"
#include "foundation/SLError.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <memory>

struct sqlite3_stmt;

// Prepares the statements of an SQL text one after another, steps them,
// binds parameters by position (from 0) or name, and reads columns by index
// or through a moving column cursor. Methods that take an SLError fill it
// (when given) on a library error and answer false.
//
// A finalised statement is forgotten at once: it is never stepped, bound or
// finalised again, also when finalising reported an error.
class SLStmt
{
public:
    explicit SLStmt(std::shared_ptr<SLDatabase> database);
    ~SLStmt();
    SLStmt(const SLStmt &) = delete;
    SLStmt &operator=(const SLStmt &) = delete;

    static std::unique_ptr<SLStmt> stmtWithDatabase(std::shared_ptr<SLDatabase> database);

    // Records a result: errorCode() is its low byte; 1..99 is an error.
    bool setResult(int code, SLError *error = nullptr);

    // Closes the current statement and prepares the first one of `sql`; the
    // rest is kept for prepareNextWithError. False for a text without a
    // statement.
    bool prepareSQL(const QString &sql, SLError *error = nullptr);
    // Finalises the current statement and prepares the next one; false when
    // finalising failed or no statement is left.
    bool prepareNextWithError(SLError *error = nullptr);
    bool resetWithError(SLError *error = nullptr);
    // Finalises and forgets the statement; always true.
    bool closeWithError(SLError *error = nullptr);

    // Each steps once (or, for stepOverRows, until no row is left) and puts
    // the column cursor back to 0.
    bool stepWithError(SLError *error = nullptr);         // a row or done
    bool stepHasRowWithError(SLError *error = nullptr);   // a row
    bool stepOverRowsWithError(SLError *error = nullptr); // ended done

    QStringList columnNames() const;
    int columnCount() const;
    QString columnName(int index) const;
    // Name and type of the column at the cursor; the cursor stays.
    QString columnName() const;
    int columnType() const;

    int intValue(int index) const;
    qint64 longLongValue(int index) const;
    QString stringValue(int index) const;  // null for NULL
    int columnType(int index) const;       // SQLITE_INTEGER ... SQLITE_NULL
    // qint64, double, QString, QByteArray, or an invalid QVariant for NULL.
    QVariant value(int index) const;

    // The column at the cursor, which then moves one on.
    int intValue();
    qint64 longLongValue();
    QString stringValue();
    QVariant value();

    // Column name to value for every column that is not NULL.
    QVariantMap allValues() const;

    // Parameter names in order (":id", "@name", "$x"); an empty text for a
    // parameter without a name ("?").
    QStringList bindNames() const;
    // The parameter's position from 0; -1 when there is none of that name.
    int findBinding(const QString &name) const;

    bool bindLongLong(qint64 value, int index, SLError *error = nullptr);
    bool bindNullForIndex(int index, SLError *error = nullptr);
    bool bindData(const QByteArray &data, int index, SLError *error = nullptr);
    // QByteArray: a blob; a number or bool: its decimal text, bound as text;
    // QString: its UTF-8 text; a QVariant holding nullptr: NULL. Anything
    // else (an invalid QVariant among it) is an error with code -1.
    bool bindValue(const QVariant &value, int index, SLError *error = nullptr);

    // The same at the positional cursor, which then moves one on.
    bool bindLongLong(qint64 value, SLError *error = nullptr);
    bool bindNullWithError(SLError *error = nullptr);
    bool bindData(const QByteArray &data, SLError *error = nullptr);
    bool bindValue(const QVariant &value, SLError *error = nullptr);

    // Binds every entry whose key names a parameter; answers the names bound
    // without error.
    QSet<QString> bindDictionary(const QVariantMap &values);

    QString currentSQL() const { return mCurrentSQL; }
    sqlite3_stmt *stmt() const { return mStmt; }
    int errorCode() const { return mErrorCode; }

private:
    bool prepareAt(qsizetype offset, SLError *error);
    bool fail(int code, const QString &message, SLError *error);
    bool finalize(SLError *error);

    std::shared_ptr<SLDatabase> mDatabase;
    sqlite3_stmt *mStmt = nullptr;
    QByteArray mFullSQL;
    qsizetype mThisSQL = 0;
    qsizetype mNextSQL = 0;
    QString mCurrentSQL;
    int mErrorCode = 0;
    int mBind = 0;
    int mColumn = 0;
};
