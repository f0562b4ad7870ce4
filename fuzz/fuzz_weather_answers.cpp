// The weather service's answers, read as the download queue reads them off
// the interface thread (the JSON object, else the city page), taken into a
// weather record and shown through every display text of the weather
// views; the record is then stored and read back.
#include "FuzzSupport.h"
#include "WeatherRecordTexts.h"

#include "weather/CWCurrentData.h"
#include "weather/UserCityManager.h"

const fuzz::Needs fuzz::needs{};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // 0 the current conditions, 1 the city page.
    const bool page = fuzz::pick(data, size, 2) == 1;
    static const CHTMLWeatherXML::Context context = CHTMLWeatherXML::Context::current();
    const std::optional<QVariantMap> answer =
        UserCityManager::readAnswer(QStringLiteral("101250101"), fuzz::bytes(data, size), context);
    if (!answer)
        return 0;
    CWCurrentData record;
    const bool taken = page ? record.updateYubao(*answer) : record.updateSK(*answer);
    if (!taken)
        return 0;
    fuzz::showWeatherRecord(record);
    const std::optional<CWCurrentData> back = CWCurrentData::wcurrentDataForUnarchiver(record.objectArchiverData());
    if (!back || !(*back == record))
        std::abort(); // a record we wrote must read back whole
    return 0;
}
