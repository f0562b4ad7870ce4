// The user centre's lists: someone's articles and replies (JSON) and the
// reader's favourites (a page), through the parsers the list screen makes
// by these names.
#include "FuzzSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikUserCenterTopicParser.h"
#include "forum/parsers/dravikUserCollectTopicParser.h"

const fuzz::Needs fuzz::needs{.rules = true};

namespace {

const QString kArticles = QStringLiteral(
    "http://bbs.dravik.example/api?method=bbs.ice.getUserArticleList&params[itemType]=1&params[pageSize]=100"
    "&params[userId]=501&params[userCate]=1&params[nextId]=");
const QString kReplies = QStringLiteral(
    "http://bbs.dravik.example/api?method=bbs.ice.getUserReplyList&params[itemType]=2&params[pageSize]=100"
    "&params[userId]=501&params[userCate]=1&params[nextId]=12");
const QString kFavourites = QStringLiteral("http://bbs.dravik.example/my_collect.jsp");

// What the list screen shows of a row.
void showRow(const BBSItemPtr &item)
{
    item->title();
    item->urlString();
    item->updateDateString();
    item->description();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readAsPage(data, size,
                     {
                         {fuzz::readListPage<dravikUserCenterTopicParser, showRow>, kArticles},
                         {fuzz::readListPage<dravikUserCenterTopicParser, showRow>, kReplies},
                         {fuzz::readListPage<dravikUserCollectTopicParser, showRow>, kFavourites},
                     });
    return 0;
}
