#pragma once

#include <QMargins>
#include <QWidget>

// The flat background of the tablet thread screen's list popover: no arrow,
// a thin border in the theme's border colour, no shadow.
class ClearPopView : public QWidget
{
    Q_OBJECT
public:
    explicit ClearPopView(QWidget *parent = nullptr);
    ~ClearPopView() override;

    qreal arrowOffset() const { return mArrowOffset; }
    void setArrowOffset(qreal offset) { mArrowOffset = offset; }
    unsigned arrowDirection() const { return mArrowDirection; }
    void setArrowDirection(unsigned direction) { mArrowDirection = direction; }

    static QMargins contentViewInsets() { return QMargins(0, 0, 1, 0); }
    static qreal arrowHeight() { return 0; }
    static qreal arrowBase() { return 0; }
    static bool wantsDefaultContentAppearance() { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal mArrowOffset = 0;
    unsigned mArrowDirection = 0;
};
