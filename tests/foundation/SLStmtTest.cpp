/*
 * Runs statements against a new in-memory database for each test and checks how results and errors
 * come back. A text with several statements is prepared one statement at a time: each is bound,
 * stepped and read before the next is asked for, which first finalises the current one. Reads
 * without a column number share a cursor that moves along the row, while numbered reads address a
 * column from 0. Failures arrive both as a false return and in an optional error object. The last
 * test covers the text form of dates and needs no database.
 */
#include "foundation/NSDateFormatterSqlitem.h"
#include "foundation/SLDatabase.h"
#include "foundation/SLStmt.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class SqlSLStmtTest : public testing::Test
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests can take both rows for
    // granted. Each row has one NULL in a different column, note in the first and icon in the
    // second, and the UNIQUE name gives the constraint test something to violate.
    void SetUp() override
    {
        mDb = SLDatabase::databaseWithPath(":memory:");
        ASSERT_EQ(mDb->extendedErr(), SQLITE_OK);
        ASSERT_TRUE(mDb->execSQL("CREATE TABLE city (id INTEGER PRIMARY KEY, name TEXT UNIQUE, lat REAL, "
                                 "icon BLOB, note TEXT);"
                                 "INSERT INTO city VALUES (1, '北京', 39.9, x'0102', NULL);"
                                 "INSERT INTO city VALUES (2, 'Shanghai', 31.2, NULL, 'coast');"));
        mStmt = SLStmt::stmtWithDatabase(mDb);
    }

    // Members are destroyed in reverse order, so the statement goes before this reference to its
    // connection is released.
    std::shared_ptr<SLDatabase> mDb;
    std::unique_ptr<SLStmt> mStmt;
};

TEST_F(SqlSLStmtTest, PreparesTheStatementsOfATextInTurn)
{
    SLError error;
    ASSERT_TRUE(mStmt->prepareSQL("SELECT 1; SELECT 2 ;\n SELECT 3;", &error));
    // The current text ends with its own semicolon; the rest of the input is kept for the later
    // calls.
    EXPECT_EQ(mStmt->currentSQL(), "SELECT 1;");
    ASSERT_TRUE(mStmt->stepHasRowWithError());
    EXPECT_EQ(mStmt->intValue(0), 1);
    ASSERT_TRUE(mStmt->prepareNextWithError(&error));
    ASSERT_TRUE(mStmt->stepHasRowWithError());
    EXPECT_EQ(mStmt->intValue(0), 2);
    ASSERT_TRUE(mStmt->prepareNextWithError(&error));
    ASSERT_TRUE(mStmt->stepHasRowWithError());
    EXPECT_EQ(mStmt->intValue(0), 3);
    // Running out of text gives false just as a failure does, and the previous statement has been
    // finalised by then, hence the null handle.
    EXPECT_FALSE(mStmt->prepareNextWithError(&error)) << "nothing left";
    EXPECT_EQ(mStmt->stmt(), nullptr);

    // SQLite makes no statement from blank or comment-only text and reports no error. The result
    // is false with error code 0, so a caller needs the code to tell empty text from bad SQL.
    EXPECT_FALSE(mStmt->prepareSQL("  -- only a comment\n", &error)) << "no statement made";
    EXPECT_FALSE(mStmt->prepareSQL("", &error));
    EXPECT_EQ(mStmt->errorCode(), 0);
}

TEST_F(SqlSLStmtTest, CursorReadsTheRowInOrder)
{
    ASSERT_TRUE(mStmt->prepareSQL("SELECT id, name, lat, icon, note FROM city ORDER BY id"));
    EXPECT_EQ(mStmt->columnNames(), QStringList({"id", "name", "lat", "icon", "note"}));
    ASSERT_TRUE(mStmt->stepHasRowWithError());
    EXPECT_EQ(mStmt->columnName(), "id");
    EXPECT_EQ(mStmt->columnName(), "id") << "reading the name does not move the cursor";
    EXPECT_EQ(mStmt->columnType(), SQLITE_INTEGER);
    // Each value read without an index takes the column under the cursor and moves on: id here,
    // then name, lat, icon and note. Adding or removing such a read shifts all those after it.
    EXPECT_EQ(mStmt->intValue(), 1);
    EXPECT_EQ(mStmt->stringValue(), QStringLiteral("北京"));
    EXPECT_DOUBLE_EQ(mStmt->value().toDouble(), 39.9);
    EXPECT_EQ(mStmt->value(), QVariant(QByteArray("\x01\x02")));
    EXPECT_TRUE(mStmt->stringValue().isNull()) << "NULL reads as a null text";
    // A read by index works even though the cursor has passed the last column. Integers come back
    // as 64-bit values whatever their size.
    EXPECT_EQ(mStmt->value(0).metaType(), QMetaType::fromType<qint64>());

    // The map is sorted by key, so the names come in alphabetical and not in SELECT order. The
    // note of row 1 is NULL and has no entry.
    const QVariantMap row = mStmt->allValues();
    EXPECT_EQ(row.keys(), QStringList({"icon", "id", "lat", "name"})) << "NULL columns are left out";

    // Stepping resets the cursor.
    ASSERT_TRUE(mStmt->stepHasRowWithError());
    EXPECT_EQ(mStmt->longLongValue(), 2);
    // The second row has a NULL icon, which reads as an invalid variant and not as an empty byte
    // array.
    EXPECT_FALSE(mStmt->value(3).isValid());
}

TEST_F(SqlSLStmtTest, SteppingPastTheLastRow)
{
    ASSERT_TRUE(mStmt->prepareSQL("SELECT id FROM city WHERE id = 1"));
    EXPECT_TRUE(mStmt->stepHasRowWithError());
    // The single row is used up, so this step returns SQLITE_DONE. stepWithError accepts that as
    // success, while stepHasRowWithError below gives false for it.
    EXPECT_TRUE(mStmt->stepWithError()) << "101 (done) counts as success";
    EXPECT_EQ(mStmt->errorCode(), SQLITE_DONE);
    // Resetting puts the same prepared statement back before its first row, so it can run again
    // without a new prepare.
    ASSERT_TRUE(mStmt->resetWithError());
    EXPECT_TRUE(mStmt->stepHasRowWithError());
    EXPECT_FALSE(mStmt->stepHasRowWithError()) << "no row after the last";
    ASSERT_TRUE(mStmt->resetWithError());
    EXPECT_TRUE(mStmt->stepOverRowsWithError());

    mStmt->closeWithError();
    EXPECT_TRUE(mStmt->currentSQL().isNull());
    SLError error;
    // With no statement left, stepping fails with SQLITE_MISUSE in the error object, and resetting
    // is refused too.
    EXPECT_FALSE(mStmt->stepWithError(&error));
    EXPECT_EQ(error.code, SQLITE_MISUSE);
    EXPECT_FALSE(mStmt->resetWithError());
}

TEST_F(SqlSLStmtTest, BindsByPositionAndByName)
{
    ASSERT_TRUE(mStmt->prepareSQL("SELECT typeof(?), ?, typeof(:blob), :blob, @n IS NULL, ?"));
    // Both uses of :blob share one parameter, so six result columns have only five parameters.
    // Positions count from 0, unnamed ones have an empty name, and the last ? is therefore
    // position 4 although it feeds column 5.
    EXPECT_EQ(mStmt->bindNames(), QStringList({"", "", ":blob", "@n", ""}));
    EXPECT_EQ(mStmt->findBinding(":blob"), 2);
    // The prefix character is part of the name, so a lookup without it finds nothing and gives -1.
    EXPECT_EQ(mStmt->findBinding("blob"), -1);

    // A number is bound as its decimal text.
    EXPECT_TRUE(mStmt->bindValue(3));
    EXPECT_TRUE(mStmt->bindValue(2.5));
    // The explicit length of 2 keeps the zero byte in the blob. A variant holding nullptr binds
    // SQL NULL, unlike an invalid variant, which is refused as an error.
    const QSet<QString> bound = mStmt->bindDictionary(
        {{":blob", QByteArray("\0z", 2)}, {"@n", QVariant::fromValue(nullptr)}, {":missing", 1}});
    EXPECT_EQ(bound, QSet<QString>({":blob", "@n"})) << "keys that name no parameter are skipped";
    EXPECT_TRUE(mStmt->bindLongLong(Q_INT64_C(1) << 40, 4));

    ASSERT_TRUE(mStmt->stepHasRowWithError());
    // typeof shows the effect of binding 3 as text: the column is "text", not "integer".
    // bindLongLong is the call that passes a number as an integer.
    EXPECT_EQ(mStmt->stringValue(0), "text");
    EXPECT_EQ(mStmt->stringValue(1), "2.5");
    EXPECT_EQ(mStmt->stringValue(2), "blob");
    EXPECT_EQ(mStmt->value(3), QVariant(QByteArray("\0z", 2)));
    EXPECT_EQ(mStmt->intValue(4), 1);
    EXPECT_EQ(mStmt->longLongValue(5), Q_INT64_C(1) << 40);

    // Strings are copied in as UTF-8.
    ASSERT_TRUE(mStmt->prepareSQL("SELECT ?, length(?)"));
    {
        QString text = QStringLiteral("天气");
        EXPECT_TRUE(mStmt->bindValue(text, 0));
        EXPECT_TRUE(mStmt->bindValue(text, 1));
        // The string is changed and then leaves its scope before the step, so the old text can
        // only come from a copy made while binding.
        text = QStringLiteral("changed");
    }
    ASSERT_TRUE(mStmt->stepHasRowWithError());
    EXPECT_EQ(mStmt->stringValue(0), QStringLiteral("天气"));
    // SQLite's length counts characters, so the two characters give 2 although they take six bytes
    // in UTF-8.
    EXPECT_EQ(mStmt->intValue(1), 2);
}

TEST_F(SqlSLStmtTest, BindErrors)
{
    ASSERT_TRUE(mStmt->prepareSQL("SELECT ?"));
    // An invalid variant, a date and a string list have no binding. They are refused with code -1
    // and an empty userInfo, where errors from SQLite itself fill in "Code".
    const QVariant unbindable[] = {QVariant(), QVariant(QDate(2020, 1, 1)), QVariant(QStringList{"a"})};
    for (const QVariant &value : unbindable) {
        SLError error;
        EXPECT_FALSE(mStmt->bindValue(value, 0, &error)) << value.typeName();
        EXPECT_EQ(error.domain, "sqlite");
        EXPECT_EQ(error.code, -1);
        EXPECT_TRUE(error.userInfo.isEmpty());
    }
    SLError error;
    // The statement has one parameter, position 0, so position 5 draws SQLITE_RANGE from SQLite.
    EXPECT_FALSE(mStmt->bindLongLong(1, 5, &error)) << "beyond the parameters";
    EXPECT_EQ(error.code, SQLITE_RANGE);
    EXPECT_EQ(error.userInfo.value("Code").toLongLong(), SQLITE_RANGE);
}

TEST_F(SqlSLStmtTest, FinaliseErrorForgetsTheStatementOnce)
{
    ASSERT_TRUE(mStmt->prepareSQL("INSERT INTO city (name) VALUES ('Shanghai'); SELECT count(*) FROM city;"));
    SLError error;
    EXPECT_FALSE(mStmt->stepWithError(&error));
    // The code field holds the primary result, 19, and "Code" in userInfo the extended one, 2067,
    // which is 19 + (8 << 8) and names the UNIQUE rule.
    EXPECT_EQ(error.code, SQLITE_CONSTRAINT);
    EXPECT_EQ(error.userInfo.value("Code").toLongLong(), SQLITE_CONSTRAINT_UNIQUE);
    const QString message = error.userInfo.value("Message").toString();
    EXPECT_TRUE(message.contains("UNIQUE")) << message.toStdString();

    // Finalising reports the failed step again; the statement is gone all the
    // same and is never finalised a second time.
    SLError finalError;
    // Moving on finalises the failed INSERT first, and that error ends the call before the SELECT
    // is prepared. The place in the text is kept, so the same call succeeds further down.
    EXPECT_FALSE(mStmt->prepareNextWithError(&finalError));
    EXPECT_EQ(finalError.code, SQLITE_CONSTRAINT);
    EXPECT_EQ(mStmt->stmt(), nullptr);
    EXPECT_FALSE(mStmt->stepWithError());
    // Closing when no statement is held counts as success.
    EXPECT_TRUE(mStmt->closeWithError());

    // The message was copied: later calls on the connection don't change it.
    ASSERT_TRUE(mDb->execSQL("SELECT 1"));
    EXPECT_EQ(error.userInfo.value("Message").toString(), message);

    // The rest of the text is still there.
    EXPECT_TRUE(mStmt->prepareNextWithError());
    ASSERT_TRUE(mStmt->stepHasRowWithError());
    // The count is still the two rows from SetUp, since the failed INSERT added none.
    EXPECT_EQ(mStmt->intValue(0), 2);
}

TEST_F(SqlSLStmtTest, DatabaseResults)
{
    EXPECT_TRUE(mDb->execSQL("INSERT INTO city (name) VALUES ('Xi''an')"));
    // The new row gets the highest id plus one, 2 + 1 = 3.
    EXPECT_EQ(mDb->lastInserted(), 3);
    EXPECT_FALSE(mDb->execSQL("INSERT INTO nowhere VALUES (1)"));
    EXPECT_EQ(mDb->simpleErr(), SQLITE_ERROR);
    const QString message = mDb->msg();
    EXPECT_TRUE(message.contains("nowhere")) << message.toStdString();

    QTemporaryDir dir;
    // SQLite does not create missing folders, so opening fails. The object still exists and
    // carries the error, and later calls on it return false.
    SLDatabase missing(dir.filePath("no/such/folder/db.sqlite"));
    EXPECT_EQ(missing.simpleErr(), SQLITE_CANTOPEN);
    EXPECT_FALSE(missing.execSQL("SELECT 1"));
    SLStmt stmt(std::make_shared<SLDatabase>(dir.filePath("no/such/folder/db.sqlite")));
    EXPECT_FALSE(stmt.prepareSQL("SELECT 1"));
}

TEST(SqlNSDateFormatterSqlitemTest, TextForm)
{
    const QDateTime instant = QDateTime(QDate(2014, 3, 5), QTime(9, 4, 9), Qt::UTC);
    const QString text = NSDateFormatterSqlitem::sqlStringFromDate(instant);
    // Hour, minute and offset are left open while the seconds must be 09. The exact instant is
    // checked by reading the text back.
    EXPECT_TRUE(QRegularExpression("^2014-03-0[56]T\\d\\d:\\d\\d:09 GMT([+-]\\d\\d:\\d\\d)?$").match(text).hasMatch())
        << text.toStdString();
    EXPECT_EQ(NSDateFormatterSqlitem::sqlDateFromString(text), instant);
    // The offset is applied when reading: 17:04:09 at +08:00 is 09:04:09 UTC.
    EXPECT_EQ(NSDateFormatterSqlitem::sqlDateFromString("2014-03-05T17:04:09 GMT+08:00"), instant);
    EXPECT_FALSE(NSDateFormatterSqlitem::sqlDateFromString("yesterday").isValid());
    EXPECT_TRUE(NSDateFormatterSqlitem::sqlStringFromDate(QDateTime()).isNull());
}

} // namespace
