#pragma once

#include "forum/parsers/BBSTopicJSONParser.h"

// The system messages of the logged-in reader (a JSON list).
class dravikSysMsgTopicParser : public BBSTopicJSONParser
{
public:
    dravikSysMsgTopicParser();
    ~dravikSysMsgTopicParser() override;

    // BBSMsgItem entries; nothing when the answer holds no message list.
    // Keeps the list's total for getLinkInfo().
    std::optional<QList<BBSItemPtr>> getAllItems() override;
    // The next page on the system-message method, while the pages before it hold
    // fewer than the total; nothing otherwise.
    BBSLinkPtr getLinkInfo() override;

    quint32 totalMsg() const { return mTotalMsg; }
    void setTotalMsg(quint32 total) { mTotalMsg = total; }

private:
    quint32 mTotalMsg = 0;
};
