#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class PageRowsView;
class QLabel;
class QLineEdit;
class QPushButton;

// The page choice bubble: one row per page ("直接阅读第%d页") and a field to
// type a page number with an OK button, drawn as a rounded bubble whose
// arrow points down at the bottom bar's page button. Only the rows on
// screen are made (PageRowsView), whatever the page count.
//
// The block hears a page number (1-based) or -1 (closed without a choice:
// a press outside the bubble). A typed number outside 1..totalRow is refused
// with a tip and the menu stays open. The typed number and the outside press
// fire the block at most once per menu; a row always fires it.
//
// Main thread only.
class MenuView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 250;
    // The arrow's height below the bubble's body.
    static constexpr int kArrowHeight = 10;
    static constexpr int kCornerRadius = 8;

    explicit MenuView(QWidget *parent = nullptr);
    ~MenuView() override;

    int totalRow() const { return mTotalRow; }
    // Sets the rows (pages) and reloads them.
    void setTotalRow(int total);
    void setMenuBlock(std::function<void(int page)> block) { mMenuBlock = std::move(block); }
    bool hasMenuBlock() const { return bool(mMenuBlock); }
    QString rowFormat() const { return mRowFormat; }
    // The arrow tip's x in the menu's coordinates.
    int touchX() const { return mTouchX; }
    void setTouchX(int x);
    bool fireBlock() const { return mFireBlock; }

    // The OK button: the typed number when it is a page of the thread.
    void goToPage();
    // A row was chosen (0-based).
    void selectRow(int row);
    // A press outside the bubble.
    void touchOutside();
    // The text a row shows.
    QString rowText(int row) const;
    // The bubble's outline for a size (arrow tip at (touchX, height)).
    static QPainterPath bubblePath(const QSize &size, int touchX);

    // Re-colours by the theme.
    void updateBackground();

    PageRowsView *tableView() const { return mTableView; }
    QLineEdit *pageField() const { return mPageField; }
    QPushButton *btnOk() const { return mBtnOk; }
    QLabel *labelDesc() const { return mLabelDesc; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void(int)> mMenuBlock;
    int mTotalRow = 0;
    int mTouchX = 60;
    bool mFireBlock = false;
    QString mRowFormat;
    PageRowsView *mTableView = nullptr;
    QLineEdit *mPageField = nullptr;
    QPushButton *mBtnOk = nullptr;
    QLabel *mLabelDesc = nullptr;
    QWidget *mLine1 = nullptr;
    QWidget *mLine2 = nullptr;
    QPointer<QWidget> mWatchedParent;
};
