// The board directory without its widgets: channels, what each fetches and
// keeps, answers read for the request that asked, favourites, folding and
// the micro-forum search.
#include "BrowseTestSupport.h"
#include "RecordingLoadingState.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/parsers/dravikHotIndexParser.h"
#include "forum/parsers/dravikIndexParser.h"
#include "forum/parsers/dravikSelfIndexParser.h"
#include "foundation/net/ServiceHosts.h"
#include "screens/browse/BoardDirectoryDelegate.h"
#include "screens/browse/BoardDirectoryModel.h"

#include <QCoreApplication>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using browsetest::samplePage;

namespace {

const QString kIndexUrl = u"http://bbs.dravik.example/"_s;
const QString kSelfUrl = u"http://bbs.dravik.example/index_self.jsp"_s;

class RecordingDirectoryDelegate : public RecordingLoadingState<BoardDirectoryDelegate>
{
public:
    BoardDirectoryModel *model = nullptr;
    int releases = 0;
    bool busy = false;
    QList<QUrl> requests;

    // As the request base does: a new request cancels the running one,
    // which hears of it.
    bool startURLRequest(const QUrl &url) override
    {
        if (running)
            model->requestCancelled();
        running = true;
        requests.append(url);
        return true;
    }
    bool running = false;
    void releaseRequest() override { ++releases; }
    void showSearchBusy() override { busy = true; }
    void hideSearchBusy() override { busy = false; }
    QString indexPageURL() override { return kIndexUrl; }
    QString hotPageURL() override { return kIndexUrl; }
    QString selfIndexURL() override { return kSelfUrl; }
    std::unique_ptr<BBSIndexParser> newIndexParser() override { return std::make_unique<dravikIndexParser>(); }
    std::unique_ptr<BBSIndexParser> newHotParser() override { return std::make_unique<dravikHotIndexParser>(); }
    std::unique_ptr<BBSIndexParser> newSelfIndexParser() override
    {
        return std::make_unique<dravikSelfIndexParser>();
    }
    bool indexPageHasBoards(const BBSIndexParser *parser) override
    {
        return BoardDirectoryModel::pageHasBoardBlocks(parser);
    }

protected:
    void reload() override { model->reloadTopicList(); }
};

class BoardDirModelTest : public browsetest::BrowseFixture
{
protected:
    void SetUp() override
    {
        BrowseFixture::SetUp();
        makeModel();
    }
    void TearDown() override
    {
        mModel.reset();
        BrowseFixture::TearDown();
    }

    // A new screen's model (the stored state stays).
    void makeModel()
    {
        mModel.reset();
        mDelegate = RecordingDirectoryDelegate();
        mModel = std::make_unique<BoardDirectoryModel>(&mDelegate, true);
        mDelegate.model = mModel.get();
    }

    void answer(const QByteArray &bytes)
    {
        mDelegate.running = false;
        mModel->requestFinished(bytes);
        // The end of the load is queued after the callback.
        QCoreApplication::processEvents();
    }

    static QStringList names(const QList<BBSTopicPtr> &boards)
    {
        QStringList out;
        for (const BBSTopicPtr &board : boards)
            out.append(board->name());
        return out;
    }
    static QStringList groupNames(const QList<BBSAreaPtr> &groups)
    {
        QStringList out;
        for (const BBSAreaPtr &group : groups)
            out.append(group->name());
        return out;
    }
    static QStringList storedGroups()
    {
        return groupNames(Settings::defaultSetting()->bbsArray().value_or(QList<BBSAreaPtr>()));
    }

    // The stored index from the sample page.
    void storeSampleIndex()
    {
        mModel->viewDidLoad();
        ASSERT_EQ(mDelegate.requests.size(), 1);
        answer(samplePage(u"bbs.dravik.example/index.gbk.html"_s));
        ASSERT_EQ(storedGroups().size(), 3);
    }

    RecordingDirectoryDelegate mDelegate;
    std::unique_ptr<BoardDirectoryModel> mModel;
};

TEST_F(BoardDirModelTest, FirstLaunchFetchesTheIndexAndTheNextShowsTheStoredOne)
{
    mModel->viewDidLoad();
    EXPECT_TRUE(mModel->firstLoadArea() == false) << "the first reload on channel 0 clears the mark";
    ASSERT_EQ(mDelegate.requests.size(), 1);
    EXPECT_EQ(mDelegate.requests.first(), QUrl(kIndexUrl));
    answer(samplePage(u"bbs.dravik.example/index.gbk.html"_s));
    EXPECT_EQ(storedGroups(), QStringList({u"社区交流"_s, u"生活休闲"_s, u"城市"_s}));
    EXPECT_FALSE(mDelegate.loading);
    EXPECT_EQ(mDelegate.releases, 1);
    // Groups from a page start folded; the boards' links are absolute.
    const BBSAreaPtr first = Settings::defaultSetting()->bbsArray()->first();
    EXPECT_TRUE(first->collapse());
    EXPECT_EQ(first->list().first()->link(), u"http://bbs.dravik.example/list-free-1.shtml"_s);
    EXPECT_EQ(mModel->numberOfSections(), 3);
    EXPECT_EQ(mModel->numberOfRows(0), 0);

    // The next launch: the stored index, no request; the first pull only
    // ends the refresh, the second fetches.
    makeModel();
    mModel->viewDidLoad();
    EXPECT_EQ(mDelegate.loadingStarts, 0);
    mDelegate.startLoading();
    EXPECT_TRUE(mDelegate.requests.isEmpty());
    EXPECT_FALSE(mDelegate.loading);
    mDelegate.startLoading();
    EXPECT_EQ(mDelegate.requests.size(), 1);
}

TEST_F(BoardDirModelTest, APageWithoutBoardBlocksKeepsTheStoredIndex)
{
    storeSampleIndex();
    mDelegate.startLoading();
    ASSERT_EQ(mDelegate.requests.size(), 2);
    // The index parser would answer the shipped list for this page.
    answer(browsetest::gbk(u"<html><body><p>系统维护中</p></body></html>"_s));
    EXPECT_EQ(storedGroups(), QStringList({u"社区交流"_s, u"生活休闲"_s, u"城市"_s}));
    // No bytes at all: nothing read, the load still ends.
    mDelegate.startLoading();
    mDelegate.running = false;
    mModel->requestFinished(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedGroups().size(), 3);
    EXPECT_FALSE(mDelegate.loading);
}

TEST_F(BoardDirModelTest, AnAnswerIsReadForTheChannelThatAskedForIt)
{
    // The index is on its way when the reader turns to the micro-forum
    // channel: the answer is still the index, and the micro-forum page is
    // fetched once it is in.
    mModel->viewDidLoad();
    ASSERT_EQ(mDelegate.requests.size(), 1);
    mModel->didSelectChannel(BoardDirectoryModel::kChannelWeilun);
    EXPECT_EQ(mDelegate.requests.size(), 1) << "the request in flight is not cancelled";
    answer(samplePage(u"bbs.dravik.example/index.gbk.html"_s));
    EXPECT_EQ(storedGroups().size(), 3);
    EXPECT_TRUE(mModel->weilunArray().isEmpty());
    ASSERT_EQ(mDelegate.requests.size(), 2);
    EXPECT_EQ(mDelegate.requests.last(), QUrl(kSelfUrl));

    // The micro-forum page on its way when the reader goes back to all
    // boards: it fills the micro-forum groups, not the index.
    mModel->didSelectChannel(BoardDirectoryModel::kChannelAll);
    answer(samplePage(u"bbs.dravik.example/index_self.gbk.jsp"_s));
    EXPECT_EQ(groupNames(mModel->weilunArray()), QStringList({u"热门微论"_s, u"新开微论"_s}));
    EXPECT_EQ(storedGroups(), QStringList({u"社区交流"_s, u"生活休闲"_s, u"城市"_s}));
    EXPECT_EQ(mDelegate.requests.size(), 2);

    // The hot ranking asked for, then all boards chosen: the ranking page is
    // read as the ranking.
    mModel->didSelectChannel(BoardDirectoryModel::kChannelHot);
    ASSERT_EQ(mDelegate.requests.size(), 3);
    mModel->didSelectChannel(BoardDirectoryModel::kChannelAll);
    answer(samplePage(u"bbs.dravik.example/index.gbk.html"_s));
    EXPECT_EQ(names(mModel->hotArray()), QStringList({u"自由闲谈"_s, u"旅游休闲"_s, u"闲聊灌水"_s, u"美食天地"_s}));
    EXPECT_EQ(mDelegate.requests.size(), 3);
}

TEST_F(BoardDirModelTest, HotRankingIsFetchedOncePerScreen)
{
    storeSampleIndex();
    mModel->didSelectChannel(BoardDirectoryModel::kChannelHot);
    ASSERT_EQ(mDelegate.requests.size(), 2);
    answer(samplePage(u"bbs.dravik.example/index.gbk.html"_s));
    EXPECT_EQ(mModel->numberOfSections(), 1);
    EXPECT_EQ(mModel->numberOfRows(0), 4);
    EXPECT_EQ(mModel->heightForHeader(0), 0);
    // A pull only ends the refresh while the ranking is held.
    mDelegate.startLoading();
    EXPECT_EQ(mDelegate.requests.size(), 2);
    EXPECT_FALSE(mDelegate.loading);
    // A page without a ranking keeps it.
    mModel->doReloadHot();
    answer(browsetest::gbk(u"<html><body></body></html>"_s));
    EXPECT_EQ(mModel->hotArray().size(), 4);
    // A new screen fetches again.
    makeModel();
    mModel->viewDidLoad();
    EXPECT_EQ(mDelegate.requests.size(), 1);

    // Opening a ranked board says so.
    answer(samplePage(u"bbs.dravik.example/index.gbk.html"_s));
    const auto selection = mModel->selectionAt({0, 1});
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->board->name(), u"旅游休闲"_s);
    EXPECT_TRUE(selection->hotTopic);
    EXPECT_FALSE(selection->area);
}

TEST_F(BoardDirModelTest, FailureKeepsWhatIsHeld)
{
    storeSampleIndex();
    mDelegate.startLoading();
    mModel->requestFailed();
    QCoreApplication::processEvents();
    EXPECT_FALSE(mDelegate.loading);
    EXPECT_EQ(mDelegate.errorTips, 1);
    EXPECT_EQ(storedGroups().size(), 3);
}

TEST_F(BoardDirModelTest, StoredChannelBeyondTheStripIsReset)
{
    Settings::defaultSetting()->setFilterOption(4);
    EXPECT_EQ(mModel->defaultTopSectionSelectedIndex(4), 0);
    EXPECT_EQ(Settings::defaultSetting()->filterOption(), 0);
    Settings::defaultSetting()->setFilterOption(3);
    EXPECT_EQ(mModel->defaultTopSectionSelectedIndex(4), 3);
}

TEST_F(BoardDirModelTest, FavouritesFollowTheToggleAcrossChannels)
{
    storeSampleIndex();
    Settings *settings = Settings::defaultSetting();
    const BBSAreaPtr group = settings->bbsArray()->first();
    group->setCollapse(false);
    ASSERT_EQ(mModel->numberOfRows(0), 3);

    // Channel 0: the mark flips and the favourites take a copy.
    auto result = mModel->accessoryTapped({0, 1});
    EXPECT_TRUE(result.toggled);
    EXPECT_FALSE(result.reload);
    EXPECT_TRUE(group->list().at(1)->favor());
    EXPECT_EQ(names(settings->favorTopics()), QStringList{u"闲聊灌水"_s});

    // Channel 1 shows it; its button removes the row at once.
    mModel->didSelectChannel(BoardDirectoryModel::kChannelFavor);
    EXPECT_EQ(mModel->numberOfRows(0), 1);
    result = mModel->accessoryTapped({0, 0});
    EXPECT_TRUE(result.reload);
    EXPECT_EQ(mModel->numberOfRows(0), 0);
    // Back on channel 0 the board is unmarked.
    mModel->didSelectChannel(BoardDirectoryModel::kChannelAll);
    EXPECT_FALSE(group->list().at(1)->favor());

    // A hot board favoured marks the index's board of the same link.
    mModel->didSelectChannel(BoardDirectoryModel::kChannelHot);
    answer(samplePage(u"bbs.dravik.example/index.gbk.html"_s));
    ASSERT_EQ(mModel->hotArray().size(), 4);
    EXPECT_TRUE(mModel->accessoryTapped({0, 0}).toggled);
    mModel->updateFavorList();
    EXPECT_TRUE(group->list().at(0)->favor());
    // A row outside the list does nothing.
    EXPECT_FALSE(mModel->accessoryTapped({0, 9}).toggled);
}

TEST_F(BoardDirModelTest, UnfavouringTakesTheBoardOutOfAUserGroup)
{
    storeSampleIndex();
    Settings *settings = Settings::defaultSetting();
    auto mine = BBSArea::initWithValue(u"我的版块"_s);
    auto board = BBSTopic::initWithValue(u"故事会"_s, u"http://bbs.dravik.example/list-freestory-1.shtml"_s);
    board->setFavor(true);
    mine->setList(QList<BBSTopicPtr>{board});
    mine->setCollapse(false);
    settings->setBbsDynamicArray({mine});
    const int section = int(settings->bbsArray()->size()) - 1;
    ASSERT_EQ(mModel->numberOfRows(section), 1);
    bool removed = false;
    EXPECT_TRUE(mModel->activeRowButtonObject(board, mine, &removed));
    EXPECT_TRUE(removed);
    EXPECT_TRUE(mine->list().isEmpty());
    EXPECT_FALSE(mModel->activeRowButtonObject({}, mine));
}

TEST_F(BoardDirModelTest, FoldingAGroup)
{
    storeSampleIndex();
    EXPECT_EQ(mModel->numberOfRows(1), 0);
    EXPECT_EQ(mModel->headerTap(1), std::optional<bool>(false));
    EXPECT_EQ(mModel->numberOfRows(1), 3);
    EXPECT_EQ(mModel->headerTap(1), std::optional<bool>(true));
    EXPECT_EQ(mModel->numberOfRows(1), 0);
    EXPECT_FALSE(mModel->headerTap(7));
    EXPECT_EQ(mModel->heightForHeader(1), BoardDirectoryModel::kHeaderHeight);
    EXPECT_EQ(mModel->heightForHeader(7), 0);
    // A group without boards folds and unfolds with no rows.
    auto empty = BBSArea::initWithValue(u"空"_s);
    empty->setList(QList<BBSTopicPtr>());
    Settings::defaultSetting()->setBbsDynamicArray({empty});
    EXPECT_EQ(mModel->headerTap(3), std::optional<bool>(false));
    EXPECT_EQ(mModel->numberOfRows(3), 0);
}

TEST_F(BoardDirModelTest, SearchAddressEscapesTheTextAsAQueryValue)
{
    const QString prefix = u"http://bbs.dravik.example"_s + BoardDirectoryModel::kSearchPath;
    struct Case
    {
        QString text;
        QString escaped;
    };
    const Case cases[] = {
        {u"猫咪"_s, u"%E7%8C%AB%E5%92%AA"_s},
        {u"a b"_s, u"a%20b"_s},
        {u"x&params.key=y#z"_s, u"x%26params.key%3Dy%23z"_s},
    };
    for (const Case &c : cases) {
        const QString address = BoardDirectoryModel::searchAddress(c.text);
        EXPECT_EQ(address, prefix + c.escaped);
        const QUrl url(address);
        EXPECT_EQ(url.host(), u"bbs.dravik.example"_s);
        EXPECT_FALSE(url.hasFragment());
    }
}

TEST_F(BoardDirModelTest, SearchResultsFromTheAnswer)
{
    auto json = [](const char *text) { return QJsonDocument::fromJson(text).toVariant(); };
    const QVariant answer = json(R"({"data": {"rows": ["123/name", "a/b/c", "noslash", 7, "w101/猫咪后援会"]}})");
    const QList<BBSTopicPtr> boards = BoardDirectoryModel::searchResults(answer);
    ASSERT_EQ(boards.size(), 3);
    EXPECT_EQ(boards.at(0)->name(), u"name"_s);
    EXPECT_EQ(boards.at(0)->link(), u"http://bbs.dravik.example/list-123-1.shtml"_s);
    EXPECT_EQ(boards.at(1)->name(), u"c"_s);
    EXPECT_EQ(boards.at(1)->link(), u"http://bbs.dravik.example/list-a/b-1.shtml"_s);
    EXPECT_EQ(boards.at(2)->name(), u"猫咪后援会"_s);
    for (const char *other : {R"({"data": {"rows": "x/y"}})", R"({"data": []})", R"([["x/y"]])", R"({"rows": ["x/y"]})"})
        EXPECT_TRUE(BoardDirectoryModel::searchResults(json(other)).isEmpty()) << other;
}

TEST_F(BoardDirModelTest, SearchRefusedWhileLoadingAndAnswerFillsResults)
{
    mDelegate.loading = true;
    EXPECT_FALSE(mModel->searchBarShouldBeginEditing());
    mDelegate.loading = false;
    EXPECT_TRUE(mModel->searchBarShouldBeginEditing());
    ASSERT_TRUE(mModel->searchBarSearchButtonClicked(u"猫咪"_s));
    EXPECT_TRUE(mModel->selfSearch());
    EXPECT_TRUE(mDelegate.busy);
    // A second search before the first answered replaces it.
    ASSERT_TRUE(mModel->searchBarSearchButtonClicked(u"猫咪日记"_s));
    EXPECT_TRUE(mModel->selfSearch());
    EXPECT_TRUE(mDelegate.busy);
    EXPECT_EQ(mModel->requestKind(), BoardDirectoryModel::RequestKind::Search);
    mDelegate.running = false;
    mModel->requestFinished(samplePage(u"bbs.dravik.example/api-item-search.gbk.json"_s));
    EXPECT_FALSE(mModel->selfSearch());
    EXPECT_FALSE(mDelegate.busy);
    EXPECT_EQ(names(mModel->searchArray()), QStringList({u"猫咪日记"_s, u"喝茶聊天"_s}));
    const auto selection = mModel->selectionAt({0, 1}, true);
    ASSERT_TRUE(selection);
    EXPECT_FALSE(selection->setsArea);
    // A failed search hides the overlay too.
    ASSERT_TRUE(mModel->searchBarSearchButtonClicked(u"x"_s));
    mModel->requestFailed();
    EXPECT_FALSE(mModel->selfSearch());
    EXPECT_FALSE(mDelegate.busy);
}

} // namespace
