#pragma once

#include "screens/browse/TopicViewController.h"

class CategoryViewController;

// The board list of a user-made group: boards (not threads) on TopicCell
// rows, each opening the board's page, with the favourite mark as the row's
// accessory adding the board to the group or taking it out. Its parser is
// the base list parser, which gives no rows: the screen is the frame for a
// group list whose parser gives boards (boardsFromParser).
class AreaTopicViewController : public TopicViewController
{
    Q_OBJECT
public:
    explicit AreaTopicViewController(QObject *parent = nullptr);

    BBSAreaPtr bbsArea() const { return mArea; }
    void setBbsArea(const BBSAreaPtr &area) { mArea = area; }
    // The boards listed.
    QList<BBSTopicPtr> boards() const { return mBoards; }
    void setBoards(const QList<BBSTopicPtr> &boards) { mBoards = boards; }

    // The boards a page gives; none with the base parser.
    virtual QList<BBSTopicPtr> boardsFromParser(BBSTopicParser *parser) { return {}; }

    QString itemCellIdentifier() override;
    platform::TableViewCell *newItemCell() override;
    // Links the cell's button to the accessory.
    void configureCell(platform::TableViewCell *cell) override;
    bool needCacheTopic() override { return true; }
    platform::ViewController *getThreadViewController(const BBSItemPtr &) override { return nullptr; }
    // Opens the board's page.
    void openBoard(const BBSTopicPtr &board);
    // A new board page for the list's boards.
    virtual CategoryViewController *getCategoryController();
    void willReloadItems() override { mBoards.clear(); }
    // The boards are the list's rows: a page of boards yielded rows.
    qsizetype pageCustomRowCount(BBSTopicParser *parser) override { return boardsFromParser(parser).size(); }
    qsizetype customRowCount() override { return mBoards.size(); }
    void doCustomParse(BBSTopicParser *parser) override;
    // After the base: the stored user groups take the fetched data of their
    // boards, which take the rows' places.
    void downloadPaserDataState(bool yielded) override;

    int numberOfRows(platform::TableView *tableView, int section) override;
    platform::TableViewCell *cellForRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void accessoryButtonTapped(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

private:
    BBSAreaPtr mArea;
    QList<BBSTopicPtr> mBoards;
};
