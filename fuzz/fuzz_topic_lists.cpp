// The topic lists: a board page, the hot list and the focus list.
#include "FuzzSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikNewFocusTopicParser.h"
#include "forum/parsers/dravikNewStyleHotParser.h"
#include "forum/parsers/dravikTopicParser.h"

namespace {

template <class P>
void read(const QByteArray &bytes, const QString &url)
{
    auto parser = BBSHtmlParser::initWithGBKData<P>(bytes, url);
    if (!parser)
        return;
    parser->getAllItems();
    parser->getLinkInfo();
    parser->getTopicSubItem();
    parser->getThreadTypes();
    parser->getAllPicItems();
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
    const int which = fuzz::pick(data, size, 3);
    const QByteArray bytes = fuzz::bytes(data, size);
    switch (which) {
    case 0:
        read<dravikTopicParser>(bytes, QStringLiteral("http://bbs.dravik.example/list-free-1.shtml"));
        break;
    case 1:
        read<dravikNewStyleHotParser>(bytes, QStringLiteral("http://bbs.dravik.example/hotArticle.jsp"));
        break;
    default:
        read<dravikNewFocusTopicParser>(bytes, QStringLiteral("http://focus.dravik.example/focus.shtml"));
        break;
    }
    return 0;
}
