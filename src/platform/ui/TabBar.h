#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

class TabBarItem;

// The 49-point bar of a tab bar controller: one tab per item, image above
// title, the selected one in the selected colours. The bar draws the tabs
// itself; views added to it (a separator line, say) sit above its drawing.
class TabBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 49;

    explicit TabBar(QWidget *parent = nullptr);

    // Not owned (the view controllers' tab items).
    QList<TabBarItem *> items() const;
    void setItems(const QList<TabBarItem *> &items);

    int selectedIndex() const { return mSelected; }
    void setSelectedIndex(int index);

    QColor barTintColor() const { return mBarTint; }
    void setBarTintColor(const QColor &color);
    // Title colours when the item sets none.
    QColor selectedTintColor() const { return mSelectedTint; }
    void setSelectedTintColor(const QColor &color);
    QColor unselectedTintColor() const { return mUnselectedTint; }
    void setUnselectedTintColor(const QColor &color);
    // The hairline along the top edge.
    bool isShadowHidden() const { return mShadowHidden; }
    void setShadowHidden(bool hidden);

    // The area of a tab, in the bar's coordinates.
    QRect tabRect(int index) const;
    int tabAt(const QPoint &point) const;

Q_SIGNALS:
    // A tap on a tab (the selection is the controller's to change).
    void tabTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QList<QPointer<TabBarItem>> mItems;
    int mSelected = -1;
    int mPressed = -1;
    QColor mBarTint;
    QColor mSelectedTint;
    QColor mUnselectedTint;
    bool mShadowHidden = false;
};

} // namespace platform
