/*
 * Lists boards instead of threads by keeping its own mBoards beside the base class's paging.
 * Parsed pages are appended to mBoards, then matched against the stored user groups once the page
 * is in, and the table methods read rows straight from that list. A row opens the board's page,
 * while its button adds the board to mArea or removes it through Settings.
 */
#include "screens/browse/AreaTopicViewController.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "screens/browse/CategoryViewController.h"
#include "screens/browse/TopicCell.h"

#include <QToolButton>

AreaTopicViewController::AreaTopicViewController(QObject *parent) : TopicViewController(parent)
{
}

QString AreaTopicViewController::itemCellIdentifier()
{
    return TopicCell::kReuseIdentifier;
}

platform::TableViewCell *AreaTopicViewController::newItemCell()
{
    return new TopicCell;
}

void AreaTopicViewController::configureCell(platform::TableViewCell *cell)
{
    auto *topicCell = qobject_cast<TopicCell *>(cell);
    if (!topicCell || !topicCell->button())
        return;
    QToolButton *button = topicCell->button();
    // A reused cell still has the connection from its last row. Without this, a cell configured
    // three times would report one tap three times, and the favourite would be toggled as often.
    QObject::disconnect(button, &QToolButton::clicked, this, nullptr);
    connect(button, &QToolButton::clicked, this, [this, button] { checkTableViewCellButtonTapped(button); });
}

void AreaTopicViewController::doCustomParse(BBSTopicParser *parser)
{
    mBoards.append(boardsFromParser(parser));
}

CategoryViewController *AreaTopicViewController::getCategoryController()
{
    return new CategoryViewController;
}

void AreaTopicViewController::openBoard(const BBSTopicPtr &board)
{
    platform::NavigationController *navigation = getNavigationController();
    // Checked before the screen is created, so a null board or a missing navigation controller
    // leaves no unused screen behind.
    if (!board || !navigation)
        return;
    CategoryViewController *screen = getCategoryController();
    if (!screen)
        return;
    screen->setTopic(board);
    screen->setArea(mArea);
    navigation->pushViewController(screen, true);
}

void AreaTopicViewController::downloadPaserDataState(bool yielded)
{
    TopicViewController::downloadPaserDataState(yielded);
    if (!yielded || mBoards.isEmpty())
        return;
    Settings *settings = Settings::defaultSetting();
    bool matched = false;
    for (const BBSAreaPtr &group : settings->bbsDynamicArray()) {
        if (!group)
            continue;
        for (const BBSTopicPtr &stored : group->list()) {
            // With fetched boards A and B and a stored B, the stored B takes the fetched data and
            // the rows become A and the stored B. From then on the row and the group share one
            // object. If two groups hold B, both are updated and the row keeps the later one. A
            // null stored board skips the loop.
            for (qsizetype i = 0; stored && i < mBoards.size(); ++i) {
                if (mBoards.at(i) && mBoards.at(i)->isEqual(stored.data())) {
                    stored->updata(mBoards.at(i).data());
                    mBoards[i] = stored;
                    matched = true;
                    break;
                }
            }
        }
    }
    if (matched)
        settings->saveSetting();
}

int AreaTopicViewController::numberOfRows(platform::TableView *, int section)
{
    return section == 0 ? int(mBoards.size()) : 0;
}

platform::TableViewCell *AreaTopicViewController::cellForRow(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath)
{
    auto *cell = qobject_cast<TopicCell *>(tableView->dequeueReusableCell(itemCellIdentifier()));
    if (!cell) {
        cell = qobject_cast<TopicCell *>(newItemCell());
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::Blue);
        setHighlightBackground(cell);
    }
    // Rows 0, 2, 4 and so on get the reverted look; it is set on every pass because a reused cell
    // may come from an odd row.
    cell->setRevert(indexPath.row % 2 == 0);
    configureCell(cell);
    cell->setItem(mBoards.value(indexPath.row));
    cell->updateBackground();
    return cell;
}

void AreaTopicViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    tableView->deselectRow(indexPath, true);
    if (indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < mBoards.size())
        openBoard(mBoards.at(indexPath.row));
}

void AreaTopicViewController::accessoryButtonTapped(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const BBSTopicPtr board = mBoards.value(indexPath.row);
    if (!board)
        return;
    Settings *settings = Settings::defaultSetting();
    if (board->favor()) {
        settings->removeTopic(board, mArea);
        board->setFavor(false);
    } else {
        // The mark takes addTopic()'s answer, so a board that was not added stays unmarked.
        board->setFavor(settings->addTopic(board, mArea));
    }
    if (auto *cell = qobject_cast<TopicCell *>(tableView->cellForRow(indexPath)))
        cell->updatIndicator(true);
}
