#include "forum/parsers/BBSReplyThreadParser.h"

BBSReplyThreadParser::BBSReplyThreadParser() = default;
BBSReplyThreadParser::~BBSReplyThreadParser() = default;
