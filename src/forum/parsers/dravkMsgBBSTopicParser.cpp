#include "forum/parsers/dravkMsgBBSTopicParser.h"

#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikUserCenter.h"

dravkMsgBBSTopicParser::dravkMsgBBSTopicParser() = default;
dravkMsgBBSTopicParser::~dravkMsgBBSTopicParser() = default;

std::optional<QList<BBSItemPtr>> dravkMsgBBSTopicParser::getAllItems()
{
    return dravikUserCenter::messageItems(jsonResultObject(), dravikUserCenter::MessageKind::User,
                                          &mTotalMsg);
}

BBSLinkPtr dravkMsgBBSTopicParser::getLinkInfo()
{
    const QString next =
        dravikUserCenter::nextMessagePage(mHtmlUrl(), mTotalMsg, dravikUserCenter::MessageKind::User);
    if (next.isNull())
        return {};
    auto info = BBSLinkPtr::create();
    info->setNextPageLink(next);
    return info;
}
