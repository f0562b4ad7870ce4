#pragma once

#include "forum/parsers/BBSHtmlParser.h"

// A reply step's answer; adds nothing to the base.
class BBSReplyThreadParser : public BBSHtmlParser
{
public:
    BBSReplyThreadParser();
    ~BBSReplyThreadParser() override;
};
