#pragma once

#include "weather/CHTMLWeatherXML.h"
#include "weather/UCityInfo.h"
#include "weather/ZWQManagerResultDelegate.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class CityInfo;
class SLDatabase;
class SLStmt;

// The user's weather cities: stored in the user-city database (Documents/
// "oakmere", table user_citydb) and mirrored in memory in sort-number order.
// Also the result side of the weather download queue: each answer becomes
// the city's weather record and is written back. Main thread only.
class UserCityManager : public ZWQManagerResultDelegate
{
public:
    enum AddResult { Added = 0, InsertFailed = 1, AlreadyStored = 3, NoCity = 4 };

    static UserCityManager *defaultCenter();

    // Opens the database and loads the list; true when ready (at once when
    // already open).
    bool initUserCitysDb();
    void closeUserCitysDb();
    bool isAvailable() const { return mDB && flag; }
    int count() const { return int(mList.size()); }
    QString userCitysDbPath() const;

    QList<UCityInfoPtr> getAllRecords();
    bool insertUCityInfo(UCityInfo *city);
    bool updateUCityInfo(UCityInfo *city);
    bool deleteUCityInfo(UCityInfo *city);

    UCityInfoPtr objectFromIndex(int index) const;
    int AddCityFromUserCity(const UCityInfoPtr &city);
    int AddCityFromSYSCity(const CityInfo *city);
    // 0 removed (or index out of range), 1 the database delete failed.
    int removeAtIndex(int index);
    UCityInfoPtr removeObject(const UCityInfoPtr &city);
    int indexOfObject(const UCityInfo *city) const;
    int exchangeObjectAtIndex(int first, int second);
    int moveObjectAtIndex(int from, int to);
    void refreshAllObjectSortID();
    void update();
    void updateReload();

    void StartRequestAllWeatherInfo();
    void CancelRequestAllWeatherInfo();
    void destroyAllNetRequest();
    void clearAllCityUpDelegate();

    bool isExistAtDb(const UCityInfo *city);
    bool isExistOfCityId(const QString &cityId);
    bool isExistOfCityName(const QString &name);
    qint64 MaxSortID();
    int getUserCityCount();
    UCityInfoPtr objectFromCityID(const QString &cityId, int *index = nullptr) const;

    QDateTime lastUpdateDate() const { return mLastUpdateDate; }
    QList<UCityInfoPtr> list() const { return mList; }

    // The answer's bytes as a JSON object; nullopt when they are not one.
    static std::optional<QVariantMap> WeatherInfoFromData(const QByteArray &data);
    // An answer of a city's downloads read as the record takes it: the JSON
    // object, else the city page's dictionary (which holds at least
    // "cityid"). Any thread: it reads nothing but its arguments.
    static std::optional<QVariantMap> readAnswer(const QString &cityId, const QByteArray &data,
                                                 const CHTMLWeatherXML::Context &context);
    // Answers being read on a worker.
    int pendingReads() const { return mPendingReads; }

    // ZWQManagerResultDelegate
    void WOptionResult(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data,
                       const std::optional<WeatherError> &error) override;
    void AllWOptionFinish() override;

private:
    UserCityManager() = default;
    bool opendb(const QString &path, bool *isNew);
    bool prepareTable();
    UCityInfoPtr readCityRecordFromTable(qint64 key);
    bool existsWhere(const char *column, const QString &value);
    bool bindCity(SLStmt &statement, const UCityInfo *city);

    // Reads an answer on the thread pool and hands it to takeAnswer (or a
    // chart answer to takeChart) on this thread, in the same round.
    void readAnswerOffThread(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data,
                             const std::optional<WeatherError> &error);
    void takeChart(const std::shared_ptr<ZWQueueOption> &option, const QByteArray &data,
                   const std::optional<WeatherError> &error);
    void takeAnswer(const std::shared_ptr<ZWQueueOption> &option, const std::optional<QVariantMap> &answer,
                    const std::optional<WeatherError> &error);
    // Forgets the answers being read; true when there were any.
    bool dropPendingReads();

    std::shared_ptr<SLDatabase> mDB;
    bool flag = false;
    QList<UCityInfoPtr> mList;
    QDateTime mLastUpdateDate;
    // Answers being read, counted for the current round of reads; a read
    // of an older round is dropped when it ends.
    int mPendingReads = 0;
    quint64 mReadRound = 0;
    // The queue ran empty while answers were still being read: its end is
    // told once they are taken.
    bool mQueueEndWaiting = false;
    // Where the reads' handles live (see platform::PoolWork).
    QObject mReads;
};
