// The rows of a topic list: pairing into double rows, sections with the ad
// row, the gallery and "more" rows, heights and what a tap does.
#include "forum/model/BBSItem.h"
#include "screens/browse/TopicListLayout.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Kind = TopicListLayout::RowKind;
using Tap = TopicListLayout::TapAction;

namespace {

// A thread: "big" has no description, no post date and no reply count.
BBSItemPtr thread(const QString &title, bool big = false)
{
    // The title also ends the address, so threads with different titles get different addresses.
    auto item = BBSItemPtr::create();
    item->setTitle(title);
    item->setUrlString(u"http://bbs.dravik.example/post-"_s + title + u".shtml"_s);
    // One set field is enough to make a thread ordinary, so the count alone does it here;
    // description and date stay unset in both kinds.
    if (!big)
        item->setMReplyNumber(3);
    return item;
}

// Flattens the entries into one string, so a whole pairing compares in a single check: a big "a",
// then "b" with "c", then "d" gives "big:a pair:b+c pair:d". No entries give an empty string.
QString shape(const QList<TopicListEntry> &entries)
{
    QStringList out;
    for (const TopicListEntry &entry : entries) {
        QStringList titles;
        for (const BBSItemPtr &item : entry.items)
            titles.append(item->title());
        out.append((entry.big ? u"big:"_s : u"pair:"_s) + titles.join(u'+'));
    }
    return out.join(u' ');
}

TEST(TopicListLayoutPairing, BigRowsStandAloneAndOthersPairUp)
{
    struct Case
    {
        QList<BBSItemPtr> items;
        QString expected;
    };
    // The thread that opens a row decides its kind. In the third case "a" is ordinary and takes
    // "b" along although "b" is big; "c" then opens the next row, is found big and stands alone.
    const Case cases[] = {
        {{}, u""_s},
        // The focus page: a lone headline, then pairs, an odd one at the end.
        {{thread(u"a"_s, true), thread(u"b"_s), thread(u"c"_s), thread(u"d"_s)}, u"big:a pair:b+c pair:d"_s},
        // The thread paired second is not tested.
        {{thread(u"a"_s), thread(u"b"_s, true), thread(u"c"_s, true)}, u"pair:a+b big:c"_s},
        {{thread(u"a"_s, true), thread(u"b"_s, true)}, u"big:a big:b"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shape(TopicListLayout::setupDoubleItem(c.items)), c.expected) << c.expected.toStdString();

    // A description, a post date or a reply count of 0 each keep a thread
    // off a big row.
    auto described = thread(u"x"_s, true);
    described->setOtherDes(u"发现"_s);
    auto dated = thread(u"y"_s, true);
    dated->setPostDateString(u"05-01"_s);
    auto zero = thread(u"z"_s, true);
    // A count of 0 is a set value. isBigItem has to tell it from a count that was not given; a
    // plain non-zero test would put this thread on a big row.
    zero->setMReplyNumber(0);
    for (const BBSItemPtr &item : {described, dated, zero})
        EXPECT_FALSE(TopicListLayout::isBigItem(item)) << item->title().toStdString();
}

// One table gives a state and the row kinds expected from it; the loops derive the expected height
// and tap from the kind, so a new case needs no checks of its own.
TEST(TopicListLayoutRows, SectionsRowsHeightsAndTaps)
{
    const QList<BBSItemPtr> three = {thread(u"a"_s), thread(u"b"_s), thread(u"c"_s)};
    struct Case
    {
        const char *name;
        TopicListLayout::State state;
        int sections;
        // Needs as many inner lists as "sections", because the loop below indexes it by section.
        // {{}} is one section without rows, not zero sections.
        QList<QList<Kind>> rows; // per section
    };
    // Without a value "items" means that nothing was loaded yet; an empty list means a load that
    // brought no rows. The ad height is set even when the ad is not ready, so a case that shows
    // the ad can expect 80.
    auto state = [](std::optional<QList<BBSItemPtr>> items, bool next, bool ad, bool pics = false) {
        TopicListLayout::State s;
        s.items = items;
        s.hasNextLink = next;
        s.adReady = ad;
        s.adHeight = 80;
        s.hasPicItems = pics;
        return s;
    };
    // The layout takes its double rows from cellArray, so the pairing has to be done by hand
    // before the state is used. "h" is big and "b" joins "c": two entries, and the next link adds
    // the more row, three rows in all.
    TopicListLayout::State doubles = state(QList<BBSItemPtr>{thread(u"h"_s, true), thread(u"b"_s), thread(u"c"_s)},
                                           true, false);
    doubles.cellArray = TopicListLayout::setupDoubleItem(*doubles.items);
    // Differs from state() in the failure flag alone, so a failed case can be held against the
    // same case without the failure: with rows present both give the same rows.
    auto failed = [&](std::optional<QList<BBSItemPtr>> items, bool next, bool ad) {
        TopicListLayout::State s = state(items, next, ad);
        s.loadFailed = true;
        return s;
    };
    const Case cases[] = {
        {"before the first load", state(std::nullopt, true, true), 1, {{}}},
        {"a next link but no rows: no more row", state(QList<BBSItemPtr>(), true, false), 1, {{}}},
        {"the ad waits for rows", state(QList<BBSItemPtr>(), false, true), 1, {{}}},
        {"rows and a next link", state(three, true, false), 1, {{Kind::Single, Kind::Single, Kind::Single, Kind::More}}},
        {"the last page", state(three, false, false), 1, {{Kind::Single, Kind::Single, Kind::Single}}},
        {"ad section first", state(three, true, true), 2,
         {{Kind::Ad}, {Kind::Single, Kind::Single, Kind::Single, Kind::More}}},
        {"gallery row first", state(three, false, false, true), 1,
         {{Kind::Gallery, Kind::Single, Kind::Single, Kind::Single}}},
        {"double rows", doubles, 1, {{Kind::Big, Kind::Double, Kind::More}}},
        // A failed load with nothing to show keeps one row that says so.
        {"failed before any rows", failed(std::nullopt, false, true), 1, {{Kind::Failure}}},
        {"failed with no rows", failed(QList<BBSItemPtr>(), true, false), 1, {{Kind::Failure}}},
        {"failed with rows: the rows stay", failed(three, true, true), 2,
         {{Kind::Ad}, {Kind::Single, Kind::Single, Kind::Single, Kind::More}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TopicListLayout layout(c.state);
        // Stops the test on a wrong count, since the loops below would otherwise ask the layout
        // for sections and rows it does not have.
        ASSERT_EQ(layout.numberOfSections(), c.sections);
        for (int section = 0; section < c.sections; ++section) {
            const QList<Kind> &expected = c.rows.at(section);
            ASSERT_EQ(layout.numberOfRows(section), expected.size());
            for (int row = 0; row < expected.size(); ++row) {
                const platform::IndexPath path{section, row};
                EXPECT_EQ(layout.rowKind(path), expected.at(row)) << row;
                const qreal height = layout.heightForRow(path);
                switch (expected.at(row)) {
                case Kind::Ad:
                    EXPECT_EQ(height, 80);
                    EXPECT_EQ(layout.tapAction(path), Tap::Nothing);
                    break;
                case Kind::More:
                    EXPECT_EQ(height, TopicListLayout::kMoreRowHeight);
                    EXPECT_EQ(layout.tapAction(path), Tap::LoadMore);
                    break;
                case Kind::Gallery:
                    EXPECT_EQ(height, TopicListLayout::kGalleryRowHeight);
                    EXPECT_EQ(layout.tapAction(path), Tap::OpenPicture);
                    break;
                // The failure row borrows the height of the more row, but a tap loads the list
                // again instead of the next page.
                case Kind::Failure:
                    EXPECT_EQ(height, TopicListLayout::kMoreRowHeight);
                    EXPECT_EQ(layout.tapAction(path), Tap::Retry);
                    break;
                case Kind::Double:
                    // The double row takes its own touches.
                    EXPECT_EQ(layout.tapAction(path), Tap::Nothing);
                    break;
                // Single and Big rows both end up here: a big row has the normal height and opens
                // its entry like a single one.
                default:
                    EXPECT_EQ(height, TopicListLayout::kNormalRowHeight);
                    EXPECT_EQ(layout.tapAction(path), Tap::OpenEntry);
                }
            }
        }
        // One section past the last has to answer None, so a stale path can be asked about without
        // reading outside the rows.
        EXPECT_EQ(layout.rowKind({c.sections, 0}), Kind::None);
    }
}

TEST(TopicListLayoutRows, EntriesBehindTheGalleryAndAdRows)
{
    // With the ad ready and pictures present, section 0 holds the ad and section 1 holds the
    // gallery row, then "a" and "b".
    TopicListLayout::State s;
    s.items = QList<BBSItemPtr>{thread(u"a"_s), thread(u"b"_s)};
    s.hasPicItems = true;
    s.adReady = true;
    const TopicListLayout layout(s);
    EXPECT_EQ(layout.listSection(), 1);
    // The gallery row is not an entry, hence -1. It also shifts the entries by one: row 1 is entry
    // 0 ("a") and row 2 is entry 1 ("b").
    EXPECT_EQ(layout.entryIndex({1, 0}), -1);
    EXPECT_EQ(layout.entryIndex({1, 1}), 0);
    EXPECT_EQ(layout.itemAt({1, 2})->title(), u"b"_s);
    // The ad row has no thread behind it, so the result is a null pointer that callers must check.
    EXPECT_FALSE(layout.itemAt({0, 0}));
    // A row outside the list (the list changed under the tap) opens nothing.
    EXPECT_EQ(layout.tapAction({1, 3}), Tap::Nothing);
}

} // namespace
