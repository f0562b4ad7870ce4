// Property lists in XML and binary form: the rule file and the review
// configuration arrive as one from the maker's server.
#include "FuzzSupport.h"

#include "foundation/PropertyList.h"

const fuzz::Needs fuzz::needs{};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QVariant> tree = PropertyList::parse(fuzz::bytes(data, size));
    // What reads must write back.
    if (tree)
        PropertyList::serialize(*tree, PropertyList::Format::Binary);
    return 0;
}
