// Keyed archives as read back from user defaults and files. The checksum
// only guards against damage, so most inputs are given a right one: the
// payload is what a crafted file controls.
#include "FuzzSupport.h"

#include "platform/KeyedArchive.h"

const fuzz::Needs fuzz::needs{};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::ArchiveInput input = fuzz::archiveInput(data, size);
    const auto map = platform::KeyedArchive::unarchive(input.archive);
    // A sealed archive that reads is archived again.
    if (map && !input.raw)
        platform::KeyedArchive::archive(*map);
    return 0;
}
