// The topic lists: a board page, the hot list and the focus list.
#include "FuzzSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikNewFocusTopicParser.h"
#include "forum/parsers/dravikNewStyleHotParser.h"
#include "forum/parsers/dravikTopicParser.h"

const fuzz::Needs fuzz::needs{.rules = true};

namespace {

const QString kBoard = QStringLiteral("http://bbs.dravik.example/list-free-1.shtml");
const QString kHot = QStringLiteral("http://bbs.dravik.example/hotArticle.jsp");
const QString kFocus = QStringLiteral("http://focus.dravik.example/focus.shtml");

void readTopics(BBSTopicParser &parser)
{
    fuzz::readList(parser);
    parser.getTopicSubItem();
    parser.getThreadTypes();
    parser.getAllPicItems();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readAsPage(data, size,
                     {
                         {fuzz::readWith<dravikTopicParser, readTopics>, kBoard},
                         {fuzz::readWith<dravikNewStyleHotParser, readTopics>, kHot},
                         {fuzz::readWith<dravikNewFocusTopicParser, readTopics>, kFocus},
                     });
    return 0;
}
