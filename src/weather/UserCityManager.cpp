/*
 * Keeps the user's cities alike in the SQLite table user_citydb and in mList, and turns download
 * answers into stored weather records. initUserCitysDb has to succeed first: it opens the file,
 * brings the table up to the needed columns and fills mList. Edits of the list also write the rows
 * concerned, so that a reload gives the same order. An answer goes from WOptionResult through a
 * pool read to takeAnswer or takeChart, which update the city and write its row. A round number
 * and a count of pending reads let a cancel discard late answers and hold back the end
 * notification until the last answer is taken.
 */
#include "weather/UserCityManager.h"

#include "foundation/SLDatabase.h"
#include "foundation/SLStmt.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/PoolWork.h"
#include "platform/PrivateFile.h"
#include "weather/CHTMLWeatherXML.h"
#include "weather/WDUtility.h"
#include "weather/ZWQueueManager.h"
#include "weather/ZWQueueOption.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sqlite3.h>

namespace {

// IF NOT EXISTS leaves a table that is already there untouched, so a new column has to be added to
// kColumns as well. As INTEGER PRIMARY KEY, id is SQLite's row id, which is why insertUCityInfo
// can take the key from lastInserted().
const QString kCreateTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS user_citydb (id INTEGER PRIMARY KEY, cityname TEXT, cityid TEXT, "
    "cityename TEXT, telephoneCode TEXT, sortID INTEGER, oldData BLOB)");

// Columns an older layout of the table may lack, with their types.
const QList<std::pair<QString, QString>> kColumns = {
    {QStringLiteral("cityname"), QStringLiteral("TEXT")},      {QStringLiteral("cityid"), QStringLiteral("TEXT")},
    {QStringLiteral("cityename"), QStringLiteral("TEXT")},     {QStringLiteral("telephoneCode"), QStringLiteral("TEXT")},
    {QStringLiteral("sortID"), QStringLiteral("INTEGER")},     {QStringLiteral("oldData"), QStringLiteral("BLOB")},
};

QVariant textOrNull(const QString &text)
{
    // A null string is stored as SQL NULL, while an empty but non-null one stays an empty text.
    return text.isNull() ? QVariant::fromValue(nullptr) : QVariant(text);
}

} // namespace

UserCityManager *UserCityManager::defaultCenter()
{
    // Created on the first call and not deleted, so the pointer stays valid until the process
    // ends.
    static UserCityManager *center = new UserCityManager();
    return center;
}

QString UserCityManager::userCitysDbPath() const
{
    return WDUtility::appDocumentsFile(QLatin1String(WDUtility::kUserDatabase));
}

bool UserCityManager::opendb(const QString &path, bool *isNew)
{
    // An open database is not replaced: a caller that wants to try again has to reset mDB first.
    // On this path *isNew is not written.
    if (mDB || path.isEmpty())
        return false;
    *isNew = !QFileInfo::exists(path);
    if (*isNew)
        platform::PrivateFile::makeFolder(QFileInfo(path).absolutePath());
    auto database = SLDatabase::databaseWithPath(path);
    if (!database || !database->dtbs())
        return false;
    // mDB is set only once the connection is known to be open, so a failed attempt leaves it null.
    mDB = database;
    return true;
}

// Can run on each start: the table is created only when absent and only lacking columns are added.
bool UserCityManager::prepareTable()
{
    if (!mDB->execSQL(kCreateTable))
        return false;
    // A table of an older layout gets the columns it lacks; its rows stay.
    SLStmt info(mDB);
    if (!info.prepareSQL(QStringLiteral("PRAGMA table_info(user_citydb)")))
        return false;
    QStringList present;
    while (info.stepHasRowWithError())
        present << info.stringValue(1).toLower();
    info.closeWithError();
    for (const auto &[name, type] : kColumns) {
        // A table with only id, cityname and cityid gets four ALTER statements here, for
        // cityename, telephoneCode, sortID and oldData. Existing rows read NULL in the added
        // columns.
        if (!present.contains(name.toLower()) && !mDB->execSQL(QStringLiteral("ALTER TABLE user_citydb ADD COLUMN %1 %2").arg(name, type)))
            return false;
    }
    return true;
}

bool UserCityManager::initUserCitysDb()
{
    if (isAvailable())
        return true;
    // Starting from an empty list and a false flag means that each failure below leaves
    // isAvailable() false and no city listed.
    mList.clear();
    flag = false;
    const QString path = userCitysDbPath();
    bool isNew = false;
    if (!opendb(path, &isNew))
        return false;
    if (!prepareTable()) {
        // The error code belongs to the connection, so it is read before mDB is reset. Only these
        // two codes lead to the file being put aside; after another failure, such as a locked
        // file, it stays in place for a later try.
        const bool notADatabase = mDB->simpleErr() == SQLITE_NOTADB || mDB->simpleErr() == SQLITE_CORRUPT;
        mDB.reset();
        if (!notADatabase)
            return false;
        // A file that is not a database holds no city to keep: it is put
        // aside and the store starts afresh.
        qWarning() << "The user-city database is unreadable; it is kept as" << path + QStringLiteral(".broken");
        // QFile::rename does not overwrite, so an earlier .broken copy has to go first; only the
        // latest one is kept.
        QFile::remove(path + QStringLiteral(".broken"));
        QFile::rename(path, path + QStringLiteral(".broken"));
        if (!opendb(path, &isNew) || !prepareTable()) {
            mDB.reset();
            return false;
        }
    }
    // Set only after the table is ready, because MaxSortID and other callers of isAvailable() take
    // it to mean a usable table.
    flag = true;
    updateReload();
    return true;
}

void UserCityManager::closeUserCitysDb()
{
    // Done first, so that an answer still being read belongs to an old round and is ignored when
    // it arrives after the close.
    dropPendingReads();
    mDB.reset();
    mList.clear();
    flag = false;
}

// Works in two passes: the ids are collected in sort order, then each row is read by its id. A row
// that cannot be read is left out without failing the rest. Each call builds new city objects.
QList<UCityInfoPtr> UserCityManager::getAllRecords()
{
    QList<UCityInfoPtr> records;
    if (!mDB)
        return records;
    SLStmt ids(mDB);
    if (!ids.prepareSQL(QStringLiteral("SELECT id FROM user_citydb WHERE id >= 0 ORDER BY sortID"))) {
        qWarning().noquote() << QStringLiteral("Error: failed to prepare statement with message '%1'.").arg(mDB->msg());
        return records;
    }
    QList<qint64> keys;
    while (ids.stepHasRowWithError())
        keys << ids.longLongValue(0);
    ids.closeWithError();
    for (qint64 key : keys) {
        if (UCityInfoPtr city = readCityRecordFromTable(key))
            records << city;
    }
    return records;
}

// Builds a fresh city from one row; null when the statement fails or no row has this id.
// Parameters and columns are both counted from 0, so the numbers below follow the order of the
// SELECT list.
UCityInfoPtr UserCityManager::readCityRecordFromTable(qint64 key)
{
    SLStmt row(mDB);
    if (!row.prepareSQL(QStringLiteral(
            "SELECT cityname, cityid, cityename, telephoneCode, sortID, oldData FROM user_citydb WHERE id =?"))) {
        qWarning().noquote() << QStringLiteral("Error: failed to prepare statement with message '%1'.").arg(mDB->msg());
        return nullptr;
    }
    row.bindLongLong(key, 0);
    if (!row.stepHasRowWithError()) {
        qWarning() << "cityname is nil !";
        return nullptr;
    }
    auto city = std::make_shared<UCityInfo>();
    city->mKey = qint32(key);
    city->bDBFlag = true;
    city->mCityName = row.stringValue(0);
    city->mCityID = row.stringValue(1);
    city->mCityPinYin = row.stringValue(2);
    city->mZipID = row.stringValue(3);
    city->mSortID = row.longLongValue(4);
    // A city without a weather record has NULL in oldData. For that, and for an empty blob,
    // mCWData stays unset.
    if (row.columnType(5) == SQLITE_BLOB) {
        const QByteArray archive = row.value(5).toByteArray();
        if (!archive.isEmpty())
            city->mCWData = CWCurrentData::wcurrentDataForUnarchiver(archive);
    }
    return city;
}

// Fills parameters 0 to 5 in the column order that the INSERT and the UPDATE share; the UPDATE
// binds its id after them, at 6. A change in the columns has to be made in both statements, here
// and in readCityRecordFromTable.
bool UserCityManager::bindCity(SLStmt &statement, const UCityInfo *city)
{
    bool ok = statement.bindValue(textOrNull(city->mCityName), 0) && statement.bindValue(textOrNull(city->mCityID), 1)
              && statement.bindValue(textOrNull(city->mCityPinYin), 2)
              && statement.bindValue(textOrNull(city->mZipID), 3) && statement.bindLongLong(city->mSortID, 4);
    // A city without a record writes NULL, which also clears a record stored earlier in its row.
    if (city->mCWData)
        ok = ok && statement.bindData(city->mCWData->objectArchiverData(), 5);
    else
        ok = ok && statement.bindNullForIndex(5);
    return ok;
}

// Writes the row only: the check for duplicates, the sort number and the entry in mList are the
// work of AddCityFromUserCity.
bool UserCityManager::insertUCityInfo(UCityInfo *city)
{
    if (!mDB || !city)
        return false;
    SLStmt insert(mDB);
    if (!insert.prepareSQL(QStringLiteral("INSERT INTO user_citydb (cityname, cityid, cityename, telephoneCode,sortID,oldData) "
                                          "VALUES(?,?,?,?,?,?)"))
        || !bindCity(insert, city) || !insert.stepOverRowsWithError())
        return false;
    // Read straight after the insert, before another one can change it. Later updates and deletes
    // find the row by this key.
    city->mKey = qint32(mDB->lastInserted());
    return true;
}

// Rewrites the whole row found by mKey. In SQLite an UPDATE that matches no row is not an error,
// so true does not prove that the row was there.
bool UserCityManager::updateUCityInfo(UCityInfo *city)
{
    if (!mDB || !city)
        return false;
    SLStmt update(mDB);
    const bool ok = update.prepareSQL(QStringLiteral("UPDATE user_citydb SET cityname=?, cityid=?, cityename=?,"
                                                     "telephoneCode=?,sortID=?,oldData=? WHERE id = ?"))
                    && bindCity(update, city) && update.bindLongLong(city->mKey, 6) && update.stepOverRowsWithError();
    if (!ok)
        qWarning() << "Error: failed to UPDATE into the database with message.";
    return ok;
}

// Removes the row only; removeAtIndex takes care of mList, bDBFlag and the sort numbers.
bool UserCityManager::deleteUCityInfo(UCityInfo *city)
{
    if (!mDB || !city)
        return false;
    SLStmt remove(mDB);
    return remove.prepareSQL(QStringLiteral("DELETE FROM user_citydb WHERE id=?")) && remove.bindLongLong(city->mKey, 0)
           && remove.stepOverRowsWithError();
}

UCityInfoPtr UserCityManager::objectFromIndex(int index) const
{
    return index >= 0 && index < mList.size() ? mList.at(index) : nullptr;
}

// Stores the city and keeps the caller's own object in mList, not a copy. A city counts as stored
// already when a row has the same cityid, whatever its name.
int UserCityManager::AddCityFromUserCity(const UCityInfoPtr &city)
{
    if (!city)
        return NoCity;
    if (isExistAtDb(city.get()))
        return AlreadyStored;
    const qint64 max = MaxSortID();
    // Puts the city last: with a highest sort number of 4 it gets 5, and in an empty table, where
    // MaxSortID gives -1, it gets 0.
    city->mSortID = max < 0 ? 0 : max + 1;
    if (!insertUCityInfo(city.get()))
        return InsertFailed;
    mList.append(city);
    // From here on WOptionResult accepts answers for this city.
    city->bDBFlag = true;
    return Added;
}

int UserCityManager::AddCityFromSYSCity(const CityInfo *city)
{
    if (!city)
        return NoCity;
    // The list gets a new object made from the given city, so the caller's object is not tied to
    // it.
    return AddCityFromUserCity(std::make_shared<UCityInfo>(*city));
}

int UserCityManager::removeAtIndex(int index)
{
    if (index < 0 || index >= mList.size())
        return 0;
    const UCityInfoPtr city = mList.at(index);
    // The row goes first: when the delete fails, the list and the sort numbers stay as they were.
    if (!deleteUCityInfo(city.get()))
        return 1;
    // A download still under way keeps the city alive through its option; the cleared flag makes
    // takeAnswer and takeChart drop the result.
    city->bDBFlag = false;
    mList.removeAt(index);
    // Closes the gap in the sort numbers. Removing index 1 from cities numbered 0, 1, 2, 3 turns 2
    // and 3 into 1 and 2; the cities before the gap need no write.
    for (int i = index; i < mList.size(); ++i) {
        mList.at(i)->mSortID = i;
        updateUCityInfo(mList.at(i).get());
    }
    return 0;
}

int UserCityManager::indexOfObject(const UCityInfo *city) const
{
    // Searches from the end, so among equal cities the last one is found.
    for (int i = int(mList.size()) - 1; i >= 0; --i) {
        if (mList.at(i)->isEqualUCityInfo(city))
            return i;
    }
    return -1;
}

UCityInfoPtr UserCityManager::removeObject(const UCityInfoPtr &city)
{
    if (!city)
        return nullptr;
    const int index = indexOfObject(city.get());
    if (index < 0)
        return nullptr;
    // The match is by equality, so the object returned may differ from the one passed in. It is
    // held here because removeAtIndex drops the list's reference.
    const UCityInfoPtr removed = mList.at(index);
    return removeAtIndex(index) == 0 ? removed : nullptr;
}

int UserCityManager::exchangeObjectAtIndex(int first, int second)
{
    if (first < 0 || second < 0 || first >= mList.size() || second >= mList.size())
        return 1;
    UCityInfoPtr a = mList.at(first);
    UCityInfoPtr b = mList.at(second);
    // Sort numbers move against the cities, so each place keeps its number: A with 0 and B with 2
    // become B with 0 and A with 2, and a reload gives the same order.
    std::swap(a->mSortID, b->mSortID);
    // Delegates also stay with the place in the list, not with the city.
    std::swap(a->mUpdateDelegate, b->mUpdateDelegate);
    mList.swapItemsAt(first, second);
    const bool ok = updateUCityInfo(a.get());
    return ok && updateUCityInfo(b.get()) ? 0 : 1;
}

int UserCityManager::moveObjectAtIndex(int from, int to)
{
    if (from < 0 || from >= mList.size() || to < 0)
        return 1;
    const UCityInfoPtr city = mList.takeAt(from);
    // `to` is the place after the city has been taken out: in A, B, C, D a move from 0 to 2 gives
    // B, C, A, D. A larger value, such as 9, puts the city at the end.
    mList.insert(qMin(to, int(mList.size())), city);
    refreshAllObjectSortID();
    return 0;
}

void UserCityManager::refreshAllObjectSortID()
{
    // Numbers the cities 0 to n-1 in list order and writes each row, as a move can shift many
    // places at once.
    for (int i = 0; i < mList.size(); ++i) {
        mList.at(i)->mSortID = i;
        updateUCityInfo(mList.at(i).get());
    }
}

void UserCityManager::update()
{
    for (const UCityInfoPtr &city : std::as_const(mList))
        updateUCityInfo(city.get());
}

void UserCityManager::updateReload()
{
    // Replaces each city object by a new one. Delegates and download states set on the old objects
    // are not carried over, and pointers held elsewhere no longer belong to the list.
    mList = getAllRecords();
}

void UserCityManager::StartRequestAllWeatherInfo()
{
    if (mList.isEmpty())
        return;
    ZWQueueManager *queue = ZWQueueManager::defaultCenter();
    // The queue is held while the cities add their downloads, and `false` keeps each city from
    // starting it; go() then releases them together.
    queue->setSuspended(true);
    for (const UCityInfoPtr &city : std::as_const(mList))
        city->StartGetWeatherData(false);
    queue->go();
}

void UserCityManager::CancelRequestAllWeatherInfo()
{
    ZWQueueManager *queue = ZWQueueManager::defaultCenter();
    const bool read = dropPendingReads();
    // The count has to be taken before the queue is cancelled, or the cities would not learn that
    // their downloads had been under way. Answers already downloaded but still being read count
    // too.
    const bool remained = queue->operationCount() > 0 || read;
    queue->cancelAllNetWorkRequest();
    if (remained) {
        for (const UCityInfoPtr &city : std::as_const(mList))
            city->CancelUpdate();
    }
}

void UserCityManager::destroyAllNetRequest()
{
    const bool read = dropPendingReads();
    // exists() is asked first so that the queue is not created just to be counted.
    if (read || (ZWQueueManager::exists() && ZWQueueManager::defaultCenter()->operationCount() > 0)) {
        for (const UCityInfoPtr &city : std::as_const(mList))
            city->CancelUpdate();
    }
    // The queue goes without telling anyone of the requests it drops.
    ZWQueueManager::ExistClear();
}

void UserCityManager::clearAllCityUpDelegate()
{
    // The cities do not own their delegates, so this has to run before a delegate that they still
    // point to is destroyed.
    for (const UCityInfoPtr &city : std::as_const(mList))
        city->mUpdateDelegate = nullptr;
}

bool UserCityManager::existsWhere(const char *column, const QString &value)
{
    if (!mDB)
        return false;
    SLStmt query(mDB);
    // A column name cannot be a bound parameter and goes into the SQL text, so callers pass fixed
    // names only; the value is bound. A closed database or a failed query gives false, the same as
    // no match.
    if (!query.prepareSQL(QStringLiteral("SELECT COUNT(*) FROM user_citydb WHERE %1 = ?").arg(QLatin1String(column)))
        || !query.bindValue(value, 0) || !query.stepHasRowWithError())
        return false;
    return query.longLongValue(0) > 0;
}

bool UserCityManager::isExistAtDb(const UCityInfo *city)
{
    return city && existsWhere("cityid", city->mCityID);
}

bool UserCityManager::isExistOfCityId(const QString &cityId)
{
    return existsWhere("cityid", cityId);
}

bool UserCityManager::isExistOfCityName(const QString &name)
{
    return existsWhere("cityname", name);
}

qint64 UserCityManager::MaxSortID()
{
    if (!isAvailable())
        return -1;
    SLStmt query(mDB);
    // MAX over an empty table still gives one row, holding NULL. Without the type check it would
    // read as 0 and the first city would be numbered 1.
    if (!query.prepareSQL(QStringLiteral("SELECT MAX(sortID) FROM user_citydb")) || !query.stepHasRowWithError()
        || query.columnType(0) == SQLITE_NULL)
        return -1;
    return query.longLongValue(0);
}

// Counts the rows of the table, not mList. Rows with a negative id, which getAllRecords leaves
// out, are included.
int UserCityManager::getUserCityCount()
{
    if (!mDB)
        return 0;
    SLStmt query(mDB);
    if (!query.prepareSQL(QStringLiteral("SELECT COUNT(*) FROM user_citydb")) || !query.stepHasRowWithError())
        return 0;
    return query.intValue(0);
}

UCityInfoPtr UserCityManager::objectFromCityID(const QString &cityId, int *index) const
{
    for (int i = 0; i < mList.size(); ++i) {
        // The first match in list order wins; without a match *index keeps its value.
        if (mList.at(i)->mCityID == cityId) {
            if (index)
                *index = i;
            return mList.at(i);
        }
    }
    return nullptr;
}

std::optional<QVariantMap> UserCityManager::WeatherInfoFromData(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // Valid JSON that is not an object, such as an array, is refused too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

std::optional<QVariantMap> UserCityManager::readAnswer(const QString &cityId, const QByteArray &data,
                                                       const CHTMLWeatherXML::Context &context)
{
    // JSON is tried first; only bytes that are no JSON object go to the page parser.
    if (std::optional<QVariantMap> answer = WeatherInfoFromData(data))
        return answer;
    CHTMLWeatherXML page(cityId, data, context);
    page.startParser();
    return page.parserResult();
}

void UserCityManager::WOptionResult(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data,
                                    const std::optional<WeatherError> &error)
{
    // Answers for a city that is not stored, or was removed meanwhile, end here.
    if (!option || !option->mSrcHost || !option->mSrcHost->bDBFlag)
        return;
    const UCityInfoPtr city = option->mSrcHost;
    if (error)
        qWarning().noquote() << QStringLiteral("WOptionResult:-%1,error:%2").arg(city->mCityName, error->des);
    // A chart answer is kept as it came, failed or not.
    if (error && option->mType != UCityInfo::Chart) {
        // With an error there is nothing to parse, so the city is told at once without a trip
        // through the pool.
        takeAnswer(option, std::nullopt, error);
        return;
    }
    readAnswerOffThread(option, data, error);
}

void UserCityManager::readAnswerOffThread(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data,
                                          const std::optional<WeatherError> &error)
{
    // A chart needs no parsing but takes the same way with an empty read, so the end of the queue
    // waits for it as well.
    ++mPendingReads;
    const quint64 round = mReadRound;
    const bool chart = option->mType == UCityInfo::Chart;
    // What the reading needs of the settings and the clock is taken here:
    // the settings may be gone before the pool gets to it.
    auto read = [chart, cityId = option->mSrcHost->mCityID, data, context = CHTMLWeatherXML::Context::current()] {
        return chart ? std::optional<QVariantMap>() : readAnswer(cityId, data, context);
    };
    auto take = [this, option, data, error, round](const std::optional<QVariantMap> &answer) {
        // A read of an older round leaves before the decrement: dropPendingReads has already set
        // the count to 0, so counting it again would spoil the count of the current round.
        if (round != mReadRound)
            return;
        --mPendingReads;
        if (option->mType == UCityInfo::Chart)
            takeChart(option, data, error);
        else
            takeAnswer(option, answer, std::nullopt);
        // With two reads open when the queue ends, the first leaves the count at 1 and the second
        // brings it to 0 and sends the notification. The exchange clears the flag first, so it is
        // sent once.
        if (mPendingReads == 0 && std::exchange(mQueueEndWaiting, false))
            AllWOptionFinish();
    };
    platform::PoolWork::start(&mReads, std::move(read), std::move(take));
}

void UserCityManager::takeChart(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data,
                                const std::optional<WeatherError> &error)
{
    const UCityInfoPtr city = option->mSrcHost;
    if (!city->bDBFlag)
        return;
    city->updateSKChartData(data, error);
    // The row is written whatever updateSKChartData returns, and mLastUpdateDate does not move for
    // a chart.
    updateUCityInfo(city.get());
}

void UserCityManager::takeAnswer(const std::shared_ptr<ZWQueueOption> &option,
                                 const std::optional<QVariantMap> &answer, const std::optional<WeatherError> &error)
{
    // The city may have gone while its answer was read.
    const UCityInfoPtr city = option->mSrcHost;
    if (!city->bDBFlag)
        return;
    std::optional<WeatherError> passed = error;
    // No answer and no error means that the bytes were neither JSON nor a readable page. The city
    // gets an error of its own so that it can end the download as failed.
    if (!answer && !error)
        passed = WeatherError{QStringLiteral("UserCityManager"), -100, QStringLiteral("Parser weather data failed!")};
    // Charts go to takeChart before this point, so a type other than CurrentConditions is the city
    // page.
    const bool ok = option->mType == UCityInfo::CurrentConditions ? city->updateSKData(answer, passed)
                                                                  : city->updateCMData(answer, passed);
    // The date moves only when the city accepted the answer and its row was written.
    if (ok && updateUCityInfo(city.get()))
        mLastUpdateDate = platform::Clock::now();
}

bool UserCityManager::dropPendingReads()
{
    const bool pending = mPendingReads > 0;
    // Reads not started yet are never run.
    for (QObject *read : mReads.children())
        read->deleteLater();
    // Results that can no longer be stopped carry the old number and are ignored on arrival.
    ++mReadRound;
    mPendingReads = 0;
    // A queue end that was waiting for these reads is forgotten with them, so no notification
    // follows.
    mQueueEndWaiting = false;
    return pending;
}

void UserCityManager::AllWOptionFinish()
{
    // Called by the queue when it runs empty, and again from the last read. While reads are open
    // it only notes the end, so listeners hear of it after the records are updated.
    if (mPendingReads > 0) {
        mQueueEndWaiting = true;
        return;
    }
    platform::NotificationCenter::defaultCenter()->post(
        QStringLiteral("AllWOptionFinish"), mLastUpdateDate.isValid() ? QVariant(mLastUpdateDate) : QVariant());
}
