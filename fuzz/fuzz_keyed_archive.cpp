// Keyed archives as read back from user defaults and files. The checksum
// only guards against damage, so most inputs are given a right one: the
// payload is what a crafted file controls.
#include "FuzzSupport.h"

#include "platform/KeyedArchive.h"


extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool raw = fuzz::pick(data, size, 4) == 0;
    const QByteArray payload = fuzz::bytes(data, size);
    if (raw) {
        platform::KeyedArchive::unarchive(payload);
        return 0;
    }
    if (const auto map = platform::KeyedArchive::unarchive(fuzz::sealedKeyedArchive(payload)))
        platform::KeyedArchive::archive(*map);
    return 0;
}
