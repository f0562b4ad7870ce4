/*
 * Checks how boards, sub-boards and areas compare, fill in defaults, refer to each other and pass
 * through BBSCoder. Objects are built either with bare setters, which leave the other fields null,
 * or with the init factories, which put empty texts there; several comparisons turn on that
 * difference. Lists join the types: an area holds boards and uses their equality to add, find and
 * remove them, while a board holds sub-boards that point back to it. Each test builds its own
 * objects, so no state passes between tests and their order does not matter.
 */
#include <gtest/gtest.h>

#include "forum/model/BBSArea.h"
#include "forum/model/BBSCoder.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/BBSTopicSub.h"

namespace {

// Goes through the setters instead of a factory, so a null argument stays null in the board and a
// test can tell "absent" from "empty".
BBSTopicPtr board(const QString &name, const QString &link, const QString &index)
{
    BBSTopicPtr topic(new BBSTopic);
    topic->setName(name);
    topic->setLink(link);
    topic->setIndex(index);
    return topic;
}

// Default-constructed, so isNull() holds, not just isEmpty(). The cases below use it for a field
// that is absent.
const QString kNone;

} // namespace

// One row of the equality table. The name is printed when the row fails, since all rows share one
// EXPECT.
struct TopicEqualityCase
{
    const char *name;
    BBSTopicPtr a;
    BBSTopicPtr b;
    bool equal;
};

TEST(ModelBBSTopic, EqualityByLinkThenIndexThenName)
{
    // Links decide first, then indexes, then names. In the third row both indexes exist and differ
    // ("1" and "2"), which settles it, so the equal names do not count. One index alone also
    // blocks the step to the names; they decide when both are null. Two absent names are no match.
    // In the last row names and indexes differ, so the match comes from the blank links of the
    // factory.
    const TopicEqualityCase cases[] = {
        {"equal links, other names", board("a", "L", "1"), board("b", "L", "2"), true},
        {"other links, equal indexes", board("a", "L1", "1"), board("b", "L2", "1"), true},
        {"other links and indexes, equal names", board("a", "L1", "1"), board("a", "L2", "2"), false},
        {"only one has an index", board("a", "L1", "1"), board("a", "L2", kNone), false},
        {"no indexes, equal names", board("a", "L1", kNone), board("a", "L2", kNone), true},
        {"no indexes, other names", board("a", "L1", kNone), board("b", "L2", kNone), false},
        {"nothing at all", board(kNone, kNone, kNone), board(kNone, kNone, kNone), false},
        {"factories without a link", BBSTopic::initWithValueIndex("a", "1"), BBSTopic::initWithValueIndex("b", "2"),
         true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.a->isEqual(c.b.data()), c.equal) << c.name;
    // An object of another type and a null pointer both compare unequal, even though the board has
    // every field set.
    BBSTopicSub sub;
    EXPECT_FALSE(board("a", "L", "1")->isEqual(&sub));
    EXPECT_FALSE(board("a", "L", "1")->isEqual(nullptr));
}

TEST(ModelBBSTopic, SubBoardsEqualByAnyOfNameIndexLink)
{
    // One matching field is enough here, unlike for boards, where differing indexes rule out a
    // match by name.
    EXPECT_TRUE(BBSTopicSub::initWithValue("全部", "L1")->isEqual(BBSTopicSub::initWithValue("全部", "L2").data()));
    EXPECT_TRUE(BBSTopicSub::initWithValue("a", "L1", "i")->isEqual(BBSTopicSub::initWithValue("b", "L2", "i").data()));
    // Both factories leave the index "" - an empty text, so a match.
    EXPECT_TRUE(BBSTopicSub::initWithValue("a", "L1")->isEqual(BBSTopicSub::initWithValue("b", "L2").data()));
    // Built without a factory, both have null index and link. Null does not match null, which
    // leaves the differing names "a" and "b".
    BBSTopicSub bare1, bare2;
    bare1.setName(QStringLiteral("a"));
    bare2.setName(QStringLiteral("b"));
    EXPECT_FALSE(bare1.isEqual(&bare2));
}

TEST(ModelBBSTopic, FactoriesFillTheRestWithBlanks)
{
    // The link must be empty but not null, because blank links match each other in isEqual. The
    // section id gets no such blank and stays null.
    const auto t = BBSTopic::initWithValue("n");
    EXPECT_FALSE(t->link().isNull());
    EXPECT_TRUE(t->link().isEmpty());
    EXPECT_TRUE(t->index().isEmpty());
    EXPECT_FALSE(t->favor());
    EXPECT_TRUE(t->sectionid().isNull());

    // The link comes last in this factory, after both section texts, while initWithValue takes it
    // as its second argument.
    const auto s = BBSTopic::initWithValueIndex("n", "i", "sid", "sdes", "L");
    EXPECT_EQ(s->link(), QStringLiteral("L"));
    EXPECT_EQ(s->sectionid(), QStringLiteral("sid"));
    EXPECT_EQ(s->sectionDes(), QStringLiteral("sdes"));

    // An area starts collapsed unless the caller says otherwise, and its index is blank instead of
    // null.
    const auto area = BBSArea::initWithValue("g");
    EXPECT_TRUE(area->collapse());
    EXPECT_TRUE(area->index().isEmpty());
    EXPECT_FALSE(area->index().isNull());
    EXPECT_FALSE(BBSArea::initWithValueCollapse("g", false)->collapse());
}

TEST(ModelBBSTopic, SubBoardsReferBackToTheirBoard)
{
    auto topic = board("a", "L", "1");
    const auto s1 = BBSTopicSub::initWithValue("s1");
    const auto s2 = BBSTopicSub::initWithValue("s2");
    topic->setMSections(BBSTopicSubList{s1});
    EXPECT_EQ(s1->mBeTopic(), topic.data());

    // Replacing the list has to clear the reference in entries that drop out, or s1 would still
    // name a board that no longer lists it.
    topic->setMSections(BBSTopicSubList{s2});
    EXPECT_EQ(s1->mBeTopic(), nullptr);
    EXPECT_EQ(s2->mBeTopic(), topic.data());

    // A copy shares the entries, which now refer to it.
    topic->setThreadTypes(BBSTopicSubList{s1});
    topic->setFavor(true);
    topic->setSectionid(QStringLiteral("sec"));
    // After this, s2 sits in the sections of both boards and s1 in the thread types, but an entry
    // can refer to one board at a time, and that is now the copy. The original keeps its list, as
    // the last check on it shows.
    const auto copy = topic->copy();
    EXPECT_NE(copy.data(), topic.data());
    ASSERT_TRUE(copy->mSections());
    ASSERT_EQ(copy->mSections()->size(), 1);
    EXPECT_EQ(copy->mSections()->first(), s2);
    EXPECT_EQ(s2->mBeTopic(), copy.data());
    EXPECT_EQ(s1->mBeTopic(), copy.data());
    EXPECT_TRUE(copy->favor());
    EXPECT_EQ(copy->sectionid(), QStringLiteral("sec"));
    EXPECT_EQ(topic->mSections()->first(), s2);

    // The reference does not keep a board alive.
    const auto orphan = BBSTopicSub::initWithValue("o");
    {
        // The board dies at the end of this block while the entry lives on, so the reference must
        // turn null instead of dangling.
        auto temp = board("t", "T", "9");
        temp->setMSections(BBSTopicSubList{orphan});
    }
    EXPECT_EQ(orphan->mBeTopic(), nullptr);
}

TEST(ModelBBSTopic, UpdataTakesTheOthersListsAndKeepsOwnMark)
{
    auto stored = board("old", "oldL", "1");
    stored->setFavor(true);
    stored->setSectionid(QStringLiteral("s"));
    stored->setMSections(BBSTopicSubList{BBSTopicSub::initWithValue("x")});
    auto fresh = board("new", "newL", "2");
    fresh->setDesc(QStringLiteral("d"));
    const auto sub = BBSTopicSub::initWithValue("y");
    fresh->setThreadTypes(BBSTopicSubList{sub});

    // Texts and both lists come from the fresh board, while the favourite mark and section id
    // stay. An absent list is taken over too: fresh has no sections, so the stored "x" entry goes.
    stored->updata(fresh.data());
    EXPECT_EQ(stored->name(), QStringLiteral("new"));
    EXPECT_EQ(stored->link(), QStringLiteral("newL"));
    EXPECT_EQ(stored->index(), QStringLiteral("2"));
    EXPECT_EQ(stored->desc(), QStringLiteral("d"));
    EXPECT_TRUE(stored->favor());
    EXPECT_EQ(stored->sectionid(), QStringLiteral("s"));
    EXPECT_FALSE(stored->mSections().has_value());
    ASSERT_TRUE(stored->threadTypes());
    EXPECT_EQ(sub->mBeTopic(), stored.data());

    // Updating a board from itself must keep its lists; clearing them before reading the source
    // would lose them.
    stored->updata(stored.data());
    EXPECT_TRUE(stored->threadTypes());
}

TEST(ModelBBSTopic, ArchiveRoundTrip)
{
    auto topic = BBSTopic::initWithValue("n", "L", "i", true, "sid", "sdes");
    topic->setDesc(QStringLiteral("d"));
    auto sub = BBSTopicSub::initWithValue("s", "sl", "si");
    sub->setIsSelected(true);
    topic->setMSections(BBSTopicSubList{sub});

    // The favourite flag, both section texts and the selected state of the sub-board are set away
    // from their defaults, so a field left out of the archive would show up as a failed check.
    const auto back = BBSCoder::unarchive<BBSTopic>(BBSCoder::archive(*topic));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), QStringLiteral("n"));
    EXPECT_EQ(back->desc(), QStringLiteral("d"));
    EXPECT_EQ(back->link(), QStringLiteral("L"));
    EXPECT_EQ(back->index(), QStringLiteral("i"));
    EXPECT_TRUE(back->favor());
    EXPECT_EQ(back->sectionid(), QStringLiteral("sid"));
    EXPECT_EQ(back->sectionDes(), QStringLiteral("sdes"));
    // A list that was not set comes back absent, not as an empty list.
    EXPECT_FALSE(back->threadTypes().has_value());
    ASSERT_TRUE(back->mSections());
    ASSERT_EQ(back->mSections()->size(), 1);
    const auto backSub = back->mSections()->first();
    EXPECT_EQ(backSub->name(), QStringLiteral("s"));
    EXPECT_EQ(backSub->link(), QStringLiteral("sl"));
    EXPECT_EQ(backSub->index(), QStringLiteral("si"));
    EXPECT_TRUE(backSub->isSelected());
    // The back reference has to lead to the decoded board, not to the one that was archived.
    EXPECT_EQ(backSub->mBeTopic(), back.data());

    // An empty map gives null texts, a false flag and absent lists, so missing keys are no
    // failure. The braces also keep this line from being read as a function declaration.
    const BBSTopic blank{QVariantMap()};
    EXPECT_TRUE(blank.name().isNull());
    EXPECT_FALSE(blank.favor());
    EXPECT_FALSE(blank.mSections().has_value());
}

TEST(ModelBBSArea, AddAndRemoveBoards)
{
    BBSArea area;
    EXPECT_FALSE(area.hasList());
    EXPECT_FALSE(area.containsTopic(BBSTopicPtr()));
    // A null board is ignored and does not even create the list.
    area.addObject(BBSTopicPtr());
    EXPECT_FALSE(area.hasList());

    const auto a = board("a", "L1", "1");
    area.addObject(a);
    area.addObject(board("a2", "L1", "9")); // equal by link
    ASSERT_EQ(area.list().size(), 1);
    EXPECT_EQ(area.list().first(), a);
    area.addObject(board("b", "L2", "2"));
    EXPECT_EQ(area.list().size(), 2);

    // Several entries equal to the board all go.
    area.setList(BBSTopicList{a, board("b", "L2", "2"), board("a3", "L1", "7")});
    // Neither name nor index matches, but link "L1" equals that of "a" and "a3". Both go and "b"
    // with "L2" stays.
    area.removeObject(board("x", "L1", "0"));
    ASSERT_EQ(area.list().size(), 1);
    EXPECT_EQ(area.list().first()->name(), QStringLiteral("b"));
    EXPECT_TRUE(area.containsTopic(board("y", "L2", "z")));
}

TEST(ModelBBSArea, EqualityAndArchive)
{
    // With both indexes present they decide alone: "1" against "1" matches despite other names,
    // and "1" against "2" fails despite equal names.
    EXPECT_TRUE(BBSArea::initWithValue("a", "1")->isEqual(BBSArea::initWithValue("b", "1").data()));
    EXPECT_FALSE(BBSArea::initWithValue("a", "1")->isEqual(BBSArea::initWithValue("a", "2").data()));
    // Set up by hand so that the index stays null. Names count for n1 and n2, where both lack an
    // index, but not against n3, which has one.
    BBSArea n1, n2, n3;
    n1.setName(QStringLiteral("a"));
    n2.setName(QStringLiteral("a"));
    n3.setName(QStringLiteral("a"));
    n3.setIndex(QStringLiteral("1"));
    EXPECT_TRUE(n1.isEqual(&n2));
    EXPECT_FALSE(n1.isEqual(&n3));

    // Collapse is false here because true is the default, so a lost value would be noticed after
    // decoding.
    auto area = BBSArea::initWithValue("g", "i", false);
    area->setLinker(QStringLiteral("http://g"));
    area->addObject(board("a", "L1", "1"));
    const auto back = BBSCoder::unarchive<BBSArea>(BBSCoder::archive(*area));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name(), QStringLiteral("g"));
    EXPECT_EQ(back->index(), QStringLiteral("i"));
    EXPECT_FALSE(back->collapse());
    EXPECT_EQ(back->linker(), QStringLiteral("http://g"));
    ASSERT_EQ(back->list().size(), 1);
    EXPECT_EQ(back->list().first()->link(), QStringLiteral("L1"));

    // A stored "list" that is not a list leaves the list absent.
    QVariantMap odd = BBSCoder::archive(*area);
    odd.insert(QStringLiteral("list"), QStringLiteral("not a list"));
    EXPECT_FALSE(BBSArea(odd).hasList());
    // An empty list is still a list, so hasList() is true. It reports presence, not whether there
    // are entries.
    odd.insert(QStringLiteral("list"), QVariantList());
    EXPECT_TRUE(BBSArea(odd).hasList());
}
