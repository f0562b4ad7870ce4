#pragma once

#include <QPainterPath>
#include <QWidget>
#include <optional>

// The background of a segment bar, with a small notch (12 points wide, 5
// deep) cut into its bottom edge under the focused segment. Drawn beneath
// the buttons the bar holds.
class SegmentView : public QWidget
{
    Q_OBJECT
public:
    explicit SegmentView(QWidget *parent = nullptr);

    // Moves the notch under x (in the view's coordinates).
    void focusOn(qreal x);
    // Where the notch is; none before the first focusOn.
    std::optional<qreal> focusX() const { return mFocusX; }
    // The outline of the background with its notch at x.
    QPainterPath notchPath(qreal x) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<qreal> mFocusX;
};
