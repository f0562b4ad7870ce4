// The city database file (Documents/"vtss", which sits among the user's
// files): every query the search screen, the position lookup and the city
// change make, run on a file of the input's bytes.
#include "FuzzSupport.h"

#include "weather/WeatherCityListDB.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

const fuzz::Needs fuzz::needs{};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("vtss"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    WeatherCityListDB *db = WeatherCityListDB::defaultDB();
    db->setDbPath(path);
    db->searchCities(QStringLiteral("c"));
    db->searchCities(QStringLiteral("长"));
    db->searchCities(QStringLiteral("07"));
    db->queryCityInfo(QStringLiteral("长沙"));
    db->queryCityOfPlace(QStringLiteral("延边朝鲜族自治州"));
    db->placeOfCity(QStringLiteral("长沙"));
    db->placeNamesNear(28.2, 112.9);
    db->getListAllCityInfo();
    return 0;
}
