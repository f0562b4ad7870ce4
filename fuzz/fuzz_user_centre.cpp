// The user centre's lists: someone's articles and replies (JSON) and the
// reader's favourites (a page), through the parsers the list screen makes
// by these names.
#include "FuzzSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikUserCenterTopicParser.h"
#include "forum/parsers/dravikUserCollectTopicParser.h"

namespace {

const QString kArticles = QStringLiteral(
    "http://bbs.dravik.example/api?method=bbs.ice.getUserArticleList&params[itemType]=1&params[pageSize]=100"
    "&params[userId]=501&params[userCate]=1&params[nextId]=");
const QString kReplies = QStringLiteral(
    "http://bbs.dravik.example/api?method=bbs.ice.getUserReplyList&params[itemType]=2&params[pageSize]=100"
    "&params[userId]=501&params[userCate]=1&params[nextId]=12");
const QString kFavourites = QStringLiteral("http://bbs.dravik.example/my_collect.jsp");

template <class P>
void list(const QString &url, const QByteArray &bytes)
{
    auto parser = BBSHtmlParser::initWithGBKData<P>(bytes, url);
    if (!parser)
        return;
    if (const auto items = parser->getAllItems()) {
        for (const BBSItemPtr &item : *items) {
            item->title();
            item->urlString();
            item->updateDateString();
            item->description();
        }
    }
    parser->getLinkInfo();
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
        list<dravikUserCenterTopicParser>(kArticles, bytes);
        break;
    case 1:
        list<dravikUserCenterTopicParser>(kReplies, bytes);
        break;
    default:
        list<dravikUserCollectTopicParser>(kFavourites, bytes);
        break;
    }
    return 0;
}
