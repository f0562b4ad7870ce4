#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

class BarButtonItem;

// A 44-point bar of buttons, laid out left to right; flexible spaces share
// the room that is left, fixed spaces take their width.
class Toolbar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit Toolbar(QWidget *parent = nullptr);
    ~Toolbar() override;

    // The items are not owned (a view controller's toolbar items, say).
    QList<BarButtonItem *> items() const;
    void setItems(const QList<BarButtonItem *> &items);

    QColor barTintColor() const { return mBarTint; }
    void setBarTintColor(const QColor &color);
    QColor tintColor() const { return mTint; }
    void setTintColor(const QColor &color);

    // The button made for an item, or its custom view.
    QWidget *viewForItem(const BarButtonItem *item) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void relayout();
    void clearViews();

    struct Shown
    {
        QPointer<BarButtonItem> item;
        QPointer<QWidget> view;
        bool borrowed = false;
    };
    QList<QPointer<BarButtonItem>> mItems;
    QList<Shown> mShown;
    QColor mBarTint;
    QColor mTint;
};

} // namespace platform
