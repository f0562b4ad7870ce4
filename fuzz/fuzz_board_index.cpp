// The board index (all boards, hot boards, the reader's own) and the site
// search's result pages.
#include "FuzzSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikBBSSearchParser.h"
#include "forum/parsers/dravikHotIndexParser.h"
#include "forum/parsers/dravikIndexParser.h"
#include "forum/parsers/dravikSelfIndexParser.h"

namespace {

template <class P>
void index(const QByteArray &bytes, const QString &url)
{
    auto parser = BBSHtmlParser::initWithGBKData<P>(bytes, url);
    if (!parser)
        return;
    parser->getAllAreas();
    parser->getTopicSubItem();
    parser->getThreadTypes();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    fuzz::rules();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int which = fuzz::pick(data, size, 4);
    const QByteArray bytes = fuzz::bytes(data, size);
    switch (which) {
    case 0:
        index<dravikIndexParser>(bytes, QStringLiteral("http://bbs.dravik.example/"));
        break;
    case 1:
        index<dravikHotIndexParser>(bytes, QStringLiteral("http://bbs.dravik.example/hot.shtml"));
        break;
    case 2:
        index<dravikSelfIndexParser>(bytes, QStringLiteral("http://www.dravik.example/api"));
        break;
    default: {
        auto parser = BBSHtmlParser::initWithGBKData<dravikBBSSearchParser>(
            bytes, QStringLiteral("http://search.dravik.example/s?q=x"));
        if (!parser)
            break;
        parser->searchResultList();
        parser->getLinkInfo();
        parser->getErrorInfo();
        parser->searchResultInformation();
        parser->searchResultPages();
        break;
    }
    }
    return 0;
}
