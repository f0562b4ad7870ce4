/*
 * Checks a header list that looks names up without regard to case and keeps one field per name.
 */
#include "foundation/net/HttpHeaders.h"

#include <gtest/gtest.h>

TEST(NetHttpHeaders, NamesCompareWithoutCase)
{
    HttpHeaders headers;
    headers.setValue("content-type", "text/plain");
    EXPECT_TRUE(headers.contains("Content-Type"));
    EXPECT_EQ(headers.value("CONTENT-TYPE"), QByteArray("text/plain"));
    EXPECT_FALSE(headers.value("Accept").has_value());
}

TEST(NetHttpHeaders, SettingAgainReplacesInPlaceAndLeavesOneField)
{
    HttpHeaders headers;
    headers.setValue("Referer", "http://a/");
    headers.setValue("content-type", "text/plain");
    headers.setValue("Accept", "*/*");
    headers.setValue("Content-Type", "application/x-www-form-urlencoded");

    ASSERT_EQ(headers.size(), 3);
    // The second write lands at index 1, where content-type already stood between Referer and
    // Accept, and the field takes over the new spelling of the name along with the new value.
    EXPECT_EQ(headers.fields().at(1).first, QByteArray("Content-Type"));
    EXPECT_EQ(headers.fields().at(1).second, QByteArray("application/x-www-form-urlencoded"));

    headers.remove("REFERER");
    EXPECT_FALSE(headers.contains("Referer"));
    EXPECT_EQ(headers.size(), 2);
}
