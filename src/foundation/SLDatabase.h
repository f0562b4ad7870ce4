#pragma once

#include <QString>

#include <memory>

struct sqlite3;

// One open SQLite connection with its last result code (extended result
// codes on). The object exists even when opening failed; extendedErr() says.
class SLDatabase
{
public:
    explicit SLDatabase(const QString &path);
    ~SLDatabase();
    SLDatabase(const SLDatabase &) = delete;
    SLDatabase &operator=(const SLDatabase &) = delete;

    static std::shared_ptr<SLDatabase> databaseWithPath(const QString &path);

    sqlite3 *dtbs() const { return mDtbs; }
    int extendedErr() const { return mExtendedErr; }
    // The primary code: the low byte of extendedErr().
    int simpleErr() const { return mExtendedErr & 0xFF; }
    // The library's message for the last result, copied when it was recorded.
    QString msg() const { return mMsg; }

    // Records a result code and the connection's message for it; an error
    // (1..99) also goes to the console.
    void setResult(int code);

    // Runs the SQL text (all its statements); true on success.
    bool execSQL(const QString &sql);
    qint64 lastInserted() const;

private:
    sqlite3 *mDtbs = nullptr;
    int mExtendedErr = 0;
    QString mMsg;
};
