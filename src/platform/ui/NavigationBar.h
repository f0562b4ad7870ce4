#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace platform {

class BarButtonItem;
class NavigationItem;


// The bar at the top of a navigation controller. It shows its top item's
// title (or title view) in the middle, the item's bar buttons at the sides,
// and a back button, titled after the item below, when there is an item
// below, the top item doesn't hide it and has no left buttons of its own.
//
// The bar is 44 points high; topExtension() points above that (the status
// bar's strip while the bar is at the top of the window) take its colour.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit NavigationBar(QWidget *parent = nullptr);
    ~NavigationBar() override;

    // `back` is the item below the top one, or null at the root.
    void setItems(NavigationItem *top, NavigationItem *back);
    NavigationItem *topItem() const;
    NavigationItem *backItem() const;

    int topExtension() const { return mTopExtension; }
    void setTopExtension(int points);

    QColor barTintColor() const { return mBarTint; }
    void setBarTintColor(const QColor &color);
    // The colour of the buttons' titles.
    QColor tintColor() const { return mTint; }
    void setTintColor(const QColor &color);
    QColor titleColor() const { return mTitleColor; }
    QFont titleFont() const { return mTitleFont; }
    void setTitleTextAttributes(const QColor &color, const QFont &font);
    // The hairline along the bottom edge.
    bool isShadowHidden() const { return mShadowHidden; }
    void setShadowHidden(bool hidden);

    // What the bar shows, for tests and for screens that style it.
    QToolButton *backButton() const { return mBackButton; }
    QLabel *titleLabel() const { return mTitleLabel; }
    // The button made for an item, or its custom view; null when not shown.
    QWidget *viewForItem(const BarButtonItem *item) const;

Q_SIGNALS:
    // The back button was tapped.
    void backTriggered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void relayout();
    QWidget *makeView(BarButtonItem *item);
    void clearViews();
    QString backTitle() const;
    void styleButton(QToolButton *button) const;
    bool isOwnButton(const QWidget *view) const;

    QPointer<NavigationItem> mTop;
    QPointer<NavigationItem> mBack;
    int mTopExtension = 0;
    QColor mBarTint;
    QColor mTint;
    QColor mTitleColor;
    QFont mTitleFont;
    bool mShadowHidden = false;

    QLabel *mTitleLabel = nullptr;
    QToolButton *mBackButton = nullptr;
    QPointer<QWidget> mTitleView;
    struct Shown
    {
        QPointer<BarButtonItem> item;
        QPointer<QWidget> view;
        bool borrowed = false;
    };
    QList<Shown> mLeft;
    QList<Shown> mRight;
};

} // namespace platform
