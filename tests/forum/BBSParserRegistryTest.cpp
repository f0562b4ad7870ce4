// Parsers made by class name, as the screens' hooks name them.
#include "forum/parsers/BBSParserRegistry.h"
#include "forum/model/BBSItem.h"
#include "forum/parsers/BBSTopicJSONParser.h"
#include "forum/parsers/BBSTopicParser.h"
#include "forum/parsers/dravikBBSAuthor.h"
#include "forum/parsers/dravikIndexParser.h"
#include "forum/parsers/dravikUserCollectTopicParser.h"

#include <gtest/gtest.h>

namespace {

// Counts how often it has been built, so a test can tell that the registry really ran the factory.
// The count is shared by the whole process and never goes back to zero, so compare it with a value
// read just before.
class CountingParser : public BBSTopicParser
{
public:
    static inline int made = 0;
    CountingParser() { ++made; }
};

TEST(AccountParserRegistry, EveryClassTheUserCentreNamesCanBeMade)
{
    QStringList named;
    // Both login states and tabs 0 to 7 give 2 x 8 x 2 = 32 names before the duplicates go. An
    // empty name would fail below as well, since the registry contains no nameless class, so both
    // hooks have to answer for each of these tabs.
    for (bool login : {true, false}) {
        dravikBBSAuthor author;
        author.setAuthor_login(login);
        for (qint32 tab = 0; tab < 8; ++tab) {
            named << author.getThreadParserClass(tab);
            named << author.getMessageParserClass(tab);
        }
    }
    named.removeDuplicates();
    for (const QString &name : named) {
        SCOPED_TRACE(name.toStdString());
        // Asserts rather than expects, because a missing name would leave no parser for the checks
        // that follow. The trace adds the name to the failure.
        ASSERT_TRUE(BBSParserRegistry::contains(name));
        // Each is a list parser of one of the two kinds.
        const auto parser = BBSParserRegistry::create(name);
        ASSERT_TRUE(parser);
        EXPECT_TRUE(dynamic_cast<BBSTopicParser *>(parser.get()) ||
                    dynamic_cast<BBSTopicJSONParser *>(parser.get()));
    }
    // These are only looked up, not built.
    for (const char *name : {"dravikIndexParser", "dravikHotIndexParser", "dravikSelfIndexParser",
                             "dravikBBSSearchParser", "dravikPostThreadParser", "dravikTopicParser",
                             "dravikNewStyleHotParser", "dravikNewFocusTopicParser", "dravikContentParser"})
        EXPECT_TRUE(BBSParserRegistry::contains(QString::fromLatin1(name))) << name;
}

TEST(AccountParserRegistry, MadeOnThePageWithItsAddress)
{
    // Both links are relative. The expected item address is the second one, /post-1.shtml, joined
    // to the host of the page address, so the parser needs the address as well as the bytes.
    const QByteArray page("<html><body><table class='tab-bbs-list'><tr><td><a href='/b'>B</a>"
                          "<a href='/post-1.shtml'>T</a></td></tr></table></body></html>");
    const QString url = QStringLiteral("http://bbs.dravik.example/my_collect.jsp");
    auto parser = BBSParserRegistry::createAs<BBSTopicParser>(QStringLiteral("dravikUserCollectTopicParser"),
                                                              page, url);
    ASSERT_TRUE(parser);
    EXPECT_TRUE(dynamic_cast<dravikUserCollectTopicParser *>(parser.get()));
    EXPECT_EQ(parser->mHtmlUrl(), url);
    EXPECT_EQ(parser->getAllItems().value().first()->urlString(),
              QStringLiteral("http://bbs.dravik.example/post-1.shtml"));

    // The wrong kind for the caller, an unknown name, bytes the class can't read.
    EXPECT_FALSE(
        BBSParserRegistry::createAs<BBSTopicParser>(QStringLiteral("dravkMsgBBSTopicParser"), "{}", url));
    EXPECT_FALSE(BBSParserRegistry::create(QStringLiteral("NoSuchParser"), page, url));
    EXPECT_FALSE(BBSParserRegistry::create(QString()));
    EXPECT_FALSE(BBSParserRegistry::create(QStringLiteral("dravkMsgBBSTopicParser"), "not json", url));
    // An empty page is not the same as no page: the user centre's classes above are built from the
    // name alone, but here empty bytes give an empty pointer.
    EXPECT_FALSE(BBSParserRegistry::create(QStringLiteral("dravikTopicParser"), QByteArray(), url));
}

TEST(AccountParserRegistry, ClassesAddedElsewhere)
{
    // A fresh name on every run of the test (the registry lives for the process).
    static int run = 0;
    const QString name = QStringLiteral("AccountParserRegistryCounting%1").arg(++run);
    EXPECT_FALSE(BBSParserRegistry::contains(name));
    BBSParserRegistry::registerClass<CountingParser>(name);
    EXPECT_TRUE(BBSParserRegistry::classNames().contains(name));
    // Read after the registration, so the difference of one covers just the creation; a larger one
    // would mean the class was built more than once.
    const int before = CountingParser::made;
    auto parser = BBSParserRegistry::createAs<CountingParser>(name);
    EXPECT_TRUE(parser);
    EXPECT_EQ(CountingParser::made, before + 1);
    // Nameless or empty factories are not taken.
    BBSParserRegistry::registerFactory(QString(), [] { return std::make_unique<BBSTopicParser>(); });
    BBSParserRegistry::registerFactory(QStringLiteral("Empty"), nullptr);
    EXPECT_FALSE(BBSParserRegistry::contains(QString()));
    EXPECT_FALSE(BBSParserRegistry::contains(QStringLiteral("Empty")));
}

} // namespace
