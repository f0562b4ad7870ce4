// A city's stored weather record (the user-city database's "oldData"
// column): read back from a keyed archive, most inputs behind a right
// checksum so that the payload is what a crafted file controls, then shown
// through every display text of the weather views.
#include "FuzzSupport.h"
#include "WeatherRecordTexts.h"

#include "weather/CWCurrentData.h"

const fuzz::Needs fuzz::needs{};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<CWCurrentData> record =
        CWCurrentData::wcurrentDataForUnarchiver(fuzz::archiveInput(data, size).archive);
    if (record)
        fuzz::showWeatherRecord(*record);
    return 0;
}
