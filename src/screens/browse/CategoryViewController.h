#pragma once

#include "screens/browse/TopicViewController.h"
#include "uikit/NavigtionTitleButton.h"
#include "uikit/PopoverView.h"
#include "uikit/PopoverViewDelegate.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

// A board's thread list, pushed by the board directory: the board's address
// and name, its sub-boards and thread types as channels, and the favourite
// button of the board. A board of a group with other boards has the board
// switcher: its title button lists the group's boards in a popover.
class CategoryViewController : public TopicViewController, public PopoverViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kChannelRefreshDelayMs = 100;

    explicit CategoryViewController(QObject *parent = nullptr);
    ~CategoryViewController() override;

    // Set by the creator before the view loads.
    BBSTopicPtr topic() const { return mTopic; }
    void setTopic(const BBSTopicPtr &topic) { mTopic = topic; }
    BBSAreaPtr area() const { return mArea; }
    void setArea(const BBSAreaPtr &area) { mArea = area; }
    // The board came from the hot-board ranking: its object is not the one
    // of the stored board index.
    bool hotTopic() const { return mHotTopic; }
    void setHotTopic(bool hot) { mHotTopic = hot; }

    std::optional<QVariantList> subTopics() const { return mSubTopics; }
    std::optional<QVariantList> subThreadTypes() const { return mSubThreadTypes; }
    // The channels: {"name", "link"}, sub-boards first, then thread types.
    QList<QVariantMap> sectionArray() const { return mSectionArray; }

    // --- Hooks ---
    bool haveFavorBtn() override { return true; }
    bool isFavor() override;
    // Flips the board's mark, keeps the favourite boards in step and, for a
    // board of the ranking, marks the boards of that name in the index.
    void favorChanged() override;
    BBSTopicPtr postThreadObject() override { return mTopic; }
    QString navTitleViewText() override;
    bool needCacheTopic() override { return true; }
    QStringList getSectionArray() override;
    void didSelecteChannel(ChannelView *channelView, int index) override;
    // The channels, built once from the first page that has any.
    void doSupTopicParse(BBSTopicParser *parser) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The board switcher: the group's boards with a name and an address,
    // when there are two or more; the title button while it shows.
    QList<BBSTopicPtr> switchableBoards() const;
    NavigtionTitleButton *titleButton() const { return mTitleButton; }
    void showBoardSwitcher();
    // Shows the board's threads in place of the current board's.
    void switchToBoard(const BBSTopicPtr &board);
    void popoverView(PopoverView *popover, int index) override;
    void popoverViewDidDismiss(PopoverView *popover) override;

private:
    void installTitleButton();

    BBSTopicPtr mTopic;
    BBSAreaPtr mArea;
    bool mHotTopic = false;
    std::optional<QVariantList> mSubTopics;
    std::optional<QVariantList> mSubThreadTypes;
    QList<QVariantMap> mSectionArray;
    QPointer<NavigtionTitleButton> mTitleButton;
    QPointer<PopoverView> mSwitcher;
};
