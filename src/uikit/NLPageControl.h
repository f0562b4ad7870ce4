#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// A page indicator drawn by hand: a centred row of 6-point dots in 8-point
// cells, one per page, the current one in its own colour. A tap beside the
// current dot moves one page towards the tap.
class NLPageControl : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kCell = 8;
    static constexpr qreal kDot = 6;

    explicit NLPageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return mNumberOfPages; }
    void setNumberOfPages(int pages);
    // Not clamped: a page outside 0..pages-1 marks no dot.
    int currentPage() const { return mCurrentPage; }
    void setCurrentPage(int page);
    // Kept only; drawing does not read it.
    bool hidesForSinglePage() const { return mHidesForSinglePage; }
    void setHidesForSinglePage(bool hides) { mHidesForSinglePage = hides; }

    QColor mCurrentRoundColor() const { return mCurrentRoundColorValue; }
    void setMCurrentRoundColor(const QColor &color);
    QColor roundColor() const { return mRoundColorValue; }
    void setRoundColor(const QColor &color);

    // The dot of a page; the empty rectangle at the origin outside 0..pages-1.
    QRectF rectForNumberOfPages(int index) const;
    // The row of cells.
    QRectF RectForPointList() const;
    void updateCurrentPageDisplay() { update(); }

    // The same geometry for any bounds.
    static QRectF rectForNumberOfPages(const QRectF &bounds, int pages, int index);
    static QRectF RectForPointList(const QRectF &bounds, int pages);
    // The page after a touch that ended at `position`: one on when right of
    // the current dot (unless it is the last), one back when left of it
    // (unless it is the first), else the same.
    static int pageAfterTouch(const QRectF &bounds, int pages, int current, QPointF position);

Q_SIGNALS:
    // After every touch that ends inside the control, also when the page
    // stayed.
    void valueChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void endTrackingWithTouch(QPointF position);

    int mNumberOfPages = 0;
    int mCurrentPage = 0;
    bool mHidesForSinglePage = false;
    QColor mCurrentRoundColorValue;
    QColor mRoundColorValue;
};
