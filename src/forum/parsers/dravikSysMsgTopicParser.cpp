/*
 * Hands a JSON answer to the shared message helpers and keeps the total they report. getAllItems()
 * has to run before getLinkInfo(), which decides from that total whether a next page exists; until
 * then the total is 0 unless setTotalMsg() was called.
 */
#include "forum/parsers/dravikSysMsgTopicParser.h"

#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikUserCenter.h"

dravikSysMsgTopicParser::dravikSysMsgTopicParser() = default;
dravikSysMsgTopicParser::~dravikSysMsgTopicParser() = default;

std::optional<QList<BBSItemPtr>> dravikSysMsgTopicParser::getAllItems()
{
    return dravikUserCenter::messageItems(jsonResultObject(), dravikUserCenter::MessageKind::System,
                                          &mTotalMsg);
}

BBSLinkPtr dravikSysMsgTopicParser::getLinkInfo()
{
    const QString next =
        dravikUserCenter::nextMessagePage(mHtmlUrl(), mTotalMsg, dravikUserCenter::MessageKind::System);
    if (next.isNull())
        return {};
    auto info = BBSLinkPtr::create();
    info->setNextPageLink(next);
    return info;
}
