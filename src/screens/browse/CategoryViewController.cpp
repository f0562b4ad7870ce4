/*
 * Shows the thread list of one board and lets the user move to another board of the same group
 * from a popover under the title. The current board supplies the address, the title and the
 * favourite state, so switching replaces it first and then refreshes what depends on it. The
 * parser's answer for a page fills the section array, which supplies both the channel names and,
 * by the same index, the link a channel choice loads. The favourite toggle is written through to
 * the settings.
 */
#include "screens/browse/CategoryViewController.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/BBSTopicSub.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSTopicParser.h"
#include "platform/ui/NavigationItem.h"
#include "screens/browse/TopicListLoader.h"

namespace {

bool hasNameAndLink(const QVariantMap &entry)
{
    return entry.contains(QStringLiteral("name")) && entry.contains(QStringLiteral("link"));
}

} // namespace

CategoryViewController::CategoryViewController(QObject *parent) : TopicViewController(parent)
{
}

CategoryViewController::~CategoryViewController() = default;

void CategoryViewController::viewDidLoad()
{
    // The address and title are set before the base's part, so they are in place when it runs.
    if (mTopic) {
        setTopicURL(mTopic->link());
        setTitle(mTopic->name());
    }
    TopicViewController::viewDidLoad();
    if (mTopic)
        navigationItem()->setTitle(mTopic->name());
}

void CategoryViewController::viewWillAppear(bool animated)
{
    TopicViewController::viewWillAppear(animated);
    installTitleButton();
}

void CategoryViewController::installTitleButton()
{
    // With fewer than two usable boards there is nothing to switch to, and the title view is left
    // as it is.
    if (switchableBoards().size() < 2)
        return;
    mTitleButton = NavigtionTitleButton::navigationTitleButtonWithString(
        navTitleViewText(), Settings::defaultSetting()->frontColor(), true, [this] { showBoardSwitcher(); });
    activeNavigationItem()->setTitleView(mTitleButton);
}

// The popover's rows are numbered by this filtered list, so the code that fills it and the code
// that reads the choice must both use it. If a group holds A, a nameless board and B, row 1 is B
// although B is at position 2 in the group.
QList<BBSTopicPtr> CategoryViewController::switchableBoards() const
{
    QList<BBSTopicPtr> boards;
    if (!mArea)
        return boards;
    for (const BBSTopicPtr &board : mArea->list()) {
        if (board && !board->name().isEmpty() && !board->link().isEmpty())
            boards.append(board);
    }
    return boards;
}

void CategoryViewController::showBoardSwitcher()
{
    // The popover needs the title button as its anchor, and a second one is not opened while the
    // first is still held.
    if (!mTitleButton || mSwitcher)
        return;
    const QList<BBSTopicPtr> boards = switchableBoards();
    QStringList names;
    // Boards are matched by link; -1 stays when the current one is not in the group.
    int current = -1;
    for (const BBSTopicPtr &board : boards) {
        if (mTopic && board->link() == mTopic->link())
            current = int(names.size());
        names.append(board->name());
    }
    auto *popover = new PopoverView;
    popover->setMSelectedTitleColor(Settings::defaultSetting()->titleSelectedColor());
    popover->setDelegate(this);
    // The anchor is the middle of the button's lower edge: a button 100 wide and 44 high gives
    // (50, 44).
    popover->showAtPoint(QPointF(mTitleButton->width() / 2.0, mTitleButton->height()), mTitleButton, names);
    popover->setSelectedIndex(current);
    mSwitcher = popover;
}

void CategoryViewController::popoverView(PopoverView *popover, int index)
{
    const QList<BBSTopicPtr> boards = switchableBoards();
    popover->dismiss();
    if (index < 0 || index >= boards.size())
        return;
    // Picking the board already shown closes the popover without loading it again.
    if (!mTopic || boards.at(index)->link() != mTopic->link())
        switchToBoard(boards.at(index));
}

void CategoryViewController::popoverViewDidDismiss(PopoverView *)
{
    // Tapped away or picked: the arrow points down again.
    if (mTitleButton)
        mTitleButton->setMenuDown(true);
}

void CategoryViewController::switchToBoard(const BBSTopicPtr &board)
{
    if (!board)
        return;
    // This comes first because the title text and the favourite state below are read from it.
    mTopic = board;
    setTitle(board->name());
    navigationItem()->setTitle(board->name());
    installTitleButton();
    updateFavorButtonState();
    // The sub-boards and thread types are the new board's, from its first
    // page.
    mSubTopics.reset();
    // doSupTopicParse returns early when sub-boards are already held, so without the resets the
    // previous board's sections would remain.
    mSubThreadTypes.reset();
    mSectionArray.clear();
    loadSection();
    switchToList(board->link(), kChannelRefreshDelayMs);
}

QString CategoryViewController::navTitleViewText()
{
    return mTopic ? mTopic->name() : title();
}

bool CategoryViewController::isFavor()
{
    return mTopic && mTopic->favor();
}

void CategoryViewController::favorChanged()
{
    if (!mTopic)
        return;
    const bool favourite = !mTopic->favor();
    mTopic->setFavor(favourite);
    updateFavorButtonState();
    Settings *settings = Settings::defaultSetting();
    // The index may hold this board as a separate object, so the mark is copied there by name. The
    // break leaves just the inner loop, so a board listed in several groups is marked in each of
    // them.
    if (mHotTopic) {
        for (const BBSAreaPtr &group : settings->bbsArray().value_or(QList<BBSAreaPtr>())) {
            if (!group)
                continue;
            for (const BBSTopicPtr &board : group->list()) {
                if (board && board->name() == mTopic->name()) {
                    board->setFavor(favourite);
                    break;
                }
            }
        }
    }
    // The directory marks its boards from the favourite boards each time it
    // shows; they follow the toggle so that it lasts. The record is saved
    // when the application goes to the background.
    settings->favorTopics();
    settings->updateTopic(mTopic);
}

// The names keep the order of mSectionArray, because didSelecteChannel uses the chosen position to
// find the link.
QStringList CategoryViewController::getSectionArray()
{
    QStringList names;
    for (const QVariantMap &entry : mSectionArray)
        names.append(entry.value(QStringLiteral("name")).toString());
    return names;
}

void CategoryViewController::didSelecteChannel(ChannelView *, int index)
{
    if (index < 0 || index >= mSectionArray.size())
        return;
    switchToList(mSectionArray.at(index).value(QStringLiteral("link")).toString(), kChannelRefreshDelayMs);
}

void CategoryViewController::doSupTopicParse(BBSTopicParser *parser)
{
    if (!parser)
        return;
    // Once a page has supplied sub-boards, later pages leave the sections alone.
    if (mSubTopics && !mSubTopics->isEmpty())
        return;
    mSubTopics = parser->getTopicSubItem();
    mSectionArray.clear();
    for (const QVariant &value : mSubTopics.value_or(QVariantList())) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        if (hasNameAndLink(entry))
            mSectionArray.append(entry);
    }
    // Thread types follow the sub-boards in the same array, so their channel positions start after
    // the last sub-board.
    if (!mSubThreadTypes || mSubThreadTypes->isEmpty()) {
        mSubThreadTypes = parser->getThreadTypes();
        for (const QVariant &value : mSubThreadTypes.value_or(QVariantList())) {
            if (value.typeId() == QMetaType::QVariantMap) {
                const QVariantMap entry = value.toMap();
                if (hasNameAndLink(entry))
                    mSectionArray.append(entry);
            } else if (value.metaType() == QMetaType::fromType<BBSTopicSubPtr>()) {
                // An object is turned into the same name and link map as the other entries, so
                // readers of the array meet one shape. Here both values must be non-empty, whereas
                // for a map it is enough that both keys exist.
                const BBSTopicSubPtr sub = value.value<BBSTopicSubPtr>();
                if (sub && !sub->name().isEmpty() && !sub->link().isEmpty())
                    mSectionArray.append({{QStringLiteral("link"), sub->link()}, {QStringLiteral("name"), sub->name()}});
            }
        }
    }
    loadSection();
}
