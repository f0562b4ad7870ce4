/*
 * Runs a table of addresses through the two checks for thread addresses, isThreadAddress and
 * isInnerItem, and then repeats the second one after the forum host has been changed. The table
 * has to run before that change, because its expected values are written for the default host. Its
 * refused rows put the forum's name in a query, a path, a longer host name or the user part of
 * another address, so a match anywhere but in the real host fails the test.
 */
#include "forum/parsers/dravikThreadAddress.h"

#include "foundation/net/ServiceHosts.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TopicParserThreadAddress, SchemeAndForumHostMatchExactly)
{
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    struct Case
    {
        QString address;
        // The two columns differ in one row only: post-free-1001-1 without the .shtml ending
        // passes isThreadAddress but fails isInnerItem.
        bool listThread; // isThreadAddress
        bool innerItem;  // isInnerItem
    } cases[] = {
        {u"http://bbs.dravik.example/post-free-1001-1.shtml"_s, true, true},
        {u"https://bbs.dravik.example/post-free-1001-2.shtml#floor3"_s, true, true},
        {u"http://BBS.Dravik.Example/post-free-1001-1.shtml"_s, true, true},
        {u"http://bbs.dravik.example/post-free-1001-1"_s, true, false},
        {u"http://bbs.dravik.example/post-自由-1001-1.shtml"_s, true, true}, // \w takes Chinese
        {u"http://bbs.dravik.example/list-free-1.shtml"_s, false, false},
        {u"http://bbs.dravik.example/a/post-free-1001-1.shtml"_s, false, false},
        // Lookalikes: another host carrying a thread path.
        {u"http://evil.test/?next=http://bbs.dravik.example/post-free-1001-1.shtml"_s, false, false},
        {u"http://evil.test/bbs.dravik.example/post-free-1001-1.shtml"_s, false, false},
        {u"http://bbs.dravik.example.evil.test/post-free-1001-1.shtml"_s, false, false},
        {u"http://bbsXdravikXexample/post-free-1001-1.shtml"_s, false, false},
        {u"http://bbs.dravik.example@evil.test/post-free-1001-1.shtml"_s, false, false},
        {u"http://m.dravik.example/post-free-1001-1.shtml"_s, false, false},
        {u"ftp://bbs.dravik.example/post-free-1001-1.shtml"_s, false, false},
        {u"javascript://bbs.dravik.example/post-free-1001-1.shtml"_s, false, false},
        {u"/post-free-1001-1.shtml"_s, false, false},
        {QString(), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(dravikThreadAddress::isThreadAddress(c.address), c.listThread);
        EXPECT_EQ(dravikThreadAddress::isInnerItem(c.address), c.innerItem);
    }

    // The forum host is a setting.
    ServiceHosts::setHost(ServiceHosts::Service::Forum, u"forum.example.org"_s);
    EXPECT_TRUE(dravikThreadAddress::isInnerItem(u"http://forum.example.org/post-free-1-1.shtml"_s));
    EXPECT_FALSE(dravikThreadAddress::isInnerItem(u"http://bbs.dravik.example/post-free-1-1.shtml"_s));
}

} // namespace
