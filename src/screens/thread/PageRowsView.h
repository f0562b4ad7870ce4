#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <functional>

// A list of one text row per page, of any length: only the rows on screen
// are drawn, and nothing is kept per row, so a thread of 100,000 pages opens
// its list as fast as one of ten. It scrolls a row at a time (the wheel,
// its scroll bar, the arrow keys); a click on a row reports it.
//
// Main thread only.
class PageRowsView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PageRowsView(QWidget *parent = nullptr);
    ~PageRowsView() override;

    int rowCount() const { return mRowCount; }
    // Sets the rows and goes back to the first.
    void setRowCount(int count);
    // The text of a row (0-based).
    void setRowText(std::function<QString(int row)> text);
    QString rowText(int row) const;
    int rowHeight() const { return mRowHeight; }
    void setRowHeight(int height);
    // Text, separator and pressed-row colours.
    void setColors(const QColor &text, const QColor &separator, const QColor &highlight);

    // The first row on screen and how many rows the view shows (the last
    // one may be cut).
    int firstVisibleRow() const;
    int visibleRowCount() const;
    // The row under a point of the viewport; -1 for none.
    int rowAt(const QPoint &point) const;
    void scrollToRow(int row);

Q_SIGNALS:
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();

    int mRowCount = 0;
    int mRowHeight = 34;
    int mPressedRow = -1;
    std::function<QString(int)> mRowText;
    QColor mTextColor;
    QColor mSeparatorColor;
    QColor mHighlightColor;
};
