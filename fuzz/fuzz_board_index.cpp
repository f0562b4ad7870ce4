// The board index (all boards, hot boards, the reader's own) and the site
// search's result pages.
#include "FuzzSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "forum/parsers/dravikHotIndexParser.h"
#include "forum/parsers/dravikIndexParser.h"
#include "forum/parsers/dravikSelfIndexParser.h"

// Has the shipped rules loaded and installed as the shared centre before the first input, so
// parsers that ask for it find them.
const fuzz::Needs fuzz::needs{.rules = true};

namespace {

// Takes the base class, so one function serves the three index parsers below. It is not called
// when a parser refuses the page.
void readIndex(BBSIndexParser &parser)
{
    parser.getAllAreas();
    parser.getTopicSubItem();
    parser.getThreadTypes();
}

void readSearch(dravikBBSSearchParser &parser)
{
    parser.searchResultList();
    parser.getLinkInfo();
    parser.getErrorInfo();
    parser.searchResultInformation();
    parser.searchResultPages();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each entry pairs a parser with the address its pages come from. The first byte modulo 4
    // picks one: 5 reads the rest as the hot boards page, and an empty input goes to the first
    // entry.
    fuzz::readAsPage(
        data, size,
        {
            {fuzz::readWith<dravikIndexParser, readIndex>, QStringLiteral("http://bbs.dravik.example/")},
            {fuzz::readWith<dravikHotIndexParser, readIndex>,
             QStringLiteral("http://bbs.dravik.example/hot.shtml")},
            {fuzz::readWith<dravikSelfIndexParser, readIndex>,
             QStringLiteral("http://www.dravik.example/api")},
            {fuzz::readWith<dravikBBSSearchParser, readSearch>,
             QStringLiteral("http://search.dravik.example/s?q=x")},
        });
    return 0;
}
