// A city's stored weather record (the user-city database's "oldData"
// column): read back from a keyed archive, most inputs behind a right
// checksum so that the payload is what a crafted file controls, then shown
// through every display text of the weather views.
#include "FuzzSupport.h"
#include "WeatherRecordTexts.h"

#include "weather/CWCurrentData.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool raw = fuzz::pick(data, size, 4) == 0;
    const QByteArray payload = fuzz::bytes(data, size);
    const std::optional<CWCurrentData> record =
        CWCurrentData::wcurrentDataForUnarchiver(raw ? payload : fuzz::sealedKeyedArchive(payload));
    if (record)
        fuzz::showWeatherRecord(*record);
    return 0;
}
