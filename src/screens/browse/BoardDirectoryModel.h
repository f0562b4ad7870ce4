#pragma once

#include "forum/model/BBSModel.h"
#include "platform/ui/IndexPath.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class BBSHtmlParser;
class BoardDirectoryDelegate;

// The board directory without its widgets: which boards each channel shows
// and how they are fetched, kept and laid out, the favourite toggle, the
// folding of groups, the channel choice and the micro-forum search.
//
// Channels (the settings' filterOption, shared by every directory): 0 all
// boards by group (the settings' board index), 1 the favourite boards, 2
// the hot-board ranking, 3 the micro-forum groups (only where the directory
// has that channel). The ranking, the micro-forum groups and the search
// results live as long as the model.
//
// An answer is read for the request that asked for it: a channel change
// while a request is on its way does not make the answer another channel's.
// A board-index page without board blocks keeps the stored index.
//
// Main thread only.
class BoardDirectoryModel : public QObject
{
    Q_OBJECT
public:
    enum Channel { kChannelAll = 0, kChannelFavor = 1, kChannelHot = 2, kChannelWeilun = 3 };
    enum class RequestKind { None, Index, Hot, SelfIndex, Search };

    static constexpr qreal kHeaderHeight = 44;
    static const QString kSearchPath; // "/api?method=bbs.ice.itemSearch&params.bOnlyReadWei=true&params.key="

    // The delegate is not owned and must outlive the model. `microForum`
    // adds channel 3 and the search.
    BoardDirectoryModel(BoardDirectoryDelegate *delegate, bool microForum, QObject *parent = nullptr);
    ~BoardDirectoryModel() override;

    bool hasMicroForum() const { return mMicroForum; }
    // The settings' filterOption.
    int channel() const;

    QList<BBSTopicPtr> hotArray() const { return mHotArray; }
    QList<BBSAreaPtr> weilunArray() const { return mWeilunArray; }
    QList<BBSTopicPtr> searchArray() const { return mSearchArray; }
    bool firstLoadArea() const { return mFirstLoadArea; }
    bool selfSearch() const { return mSelfSearch; }
    // The kind of the request on its way (or of the last one).
    RequestKind requestKind() const { return mRequestKind; }

    // --- Loading ---
    // After the view loaded: starts loading when no index is stored or the
    // channel is the hot ranking.
    void viewDidLoad();
    // The selected strip title: the stored channel, first set back to 0 when
    // it is not below the number of titles.
    int defaultTopSectionSelectedIndex(int titleCount);
    // From the loading state: fetches what the channel lacks, or ends the
    // loading state.
    void reloadTopicList();
    void doReloadTopic();
    void doReloadHot();
    void doReloadSelf();
    void requestFinished(const std::optional<QByteArray> &bytes);
    void requestFailed();
    // A cancelled request: only a search needs to hear of it.
    void requestCancelled();
    void loadStop();

    // Whether a board-index page shows board blocks of its own (a page
    // without them makes the index parser answer the shipped list).
    static bool pageHasBoardBlocks(const BBSHtmlParser *parser);

    // --- Favourites ---
    // Marks the boards of the index, and of the ranking, from the favourites.
    void updateFavorList();
    void updateHotList();
    // Flips the board's mark and brings the favourites in line; an unmarked
    // board leaves the user group (the given one, or any) that holds it.
    // `removedFromGroup` tells whether it did. False for no board.
    bool activeRowButtonObject(const BBSTopicPtr &topic, const BBSAreaPtr &area, bool *removedFromGroup = nullptr);
    struct AccessoryResult
    {
        // The row's mark flipped: its indicator turns.
        bool toggled = false;
        // The rows changed: the table reloads.
        bool reload = false;
    };
    // The favourite button of a row (of the search results when asked).
    AccessoryResult accessoryTapped(const platform::IndexPath &indexPath, bool searchResults = false);

    // --- Folding ---
    // Flips the fold of the section's group; its new state, or nothing when
    // the section has no group.
    std::optional<bool> headerTap(int section);

    // --- Channels ---
    // The base's part of a strip choice: stores it and loads what the
    // channel lacks; the table reloads.
    void didSelectChannel(int index);

    // --- Table ---
    // The groups the section headers stand for (channel 0 or 3).
    QList<BBSAreaPtr> groups() const;
    bool channelHasGroups() const;
    int numberOfSections() const;
    int numberOfRows(int section) const;
    qreal heightForHeader(int section) const;
    BBSAreaPtr areaAt(int section) const;
    // The board a row shows; null outside the lists.
    BBSTopicPtr boardAt(const platform::IndexPath &indexPath) const;
    // The title of a row in the groups-only layout.
    QString areaOnlyTitle(int row) const;

    struct Selection
    {
        BBSTopicPtr board;
        BBSAreaPtr area;
        bool hotTopic = false;
        // Search results are opened without a group.
        bool setsArea = true;
    };
    // The board a tap opens, with its group and hot flag.
    std::optional<Selection> selectionAt(const platform::IndexPath &indexPath, bool searchResults = false) const;

    // --- Micro-forum search ---
    // Editing may begin (not while loading); clears the last results.
    bool searchBarShouldBeginEditing();
    // Starts the search for the text as typed; false when no request
    // started.
    bool searchBarSearchButtonClicked(const QString &text);
    // The search address for the text, escaped as a UTF-8 query value.
    static QString searchAddress(const QString &text);
    // The boards of a search answer: {"data": {"rows": ["id/name", ...]}}.
    static QList<BBSTopicPtr> searchResults(const QVariant &json);
    // The forum host's root address without a trailing slash.
    static QString forumRoot();

private:
    void readIndex(const QByteArray &bytes);
    void readHot(const QByteArray &bytes);
    void readSelfIndex(const QByteArray &bytes);
    void readSearch(const std::optional<QByteArray> &bytes);
    void queueEnd(RequestKind answered);
    bool start(const QString &address, RequestKind kind);
    static void markFromFavourites(const BBSTopicPtr &topic, const QList<BBSTopicPtr> &favourites);

    BoardDirectoryDelegate *mDelegate;
    bool mMicroForum;
    bool mFirstLoadArea = false;
    bool mSelfSearch = false;
    RequestKind mRequestKind = RequestKind::None;
    QList<BBSTopicPtr> mHotArray;
    QList<BBSAreaPtr> mWeilunArray;
    QList<BBSTopicPtr> mSearchArray;
};
