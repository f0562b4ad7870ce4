#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace platform {

class BarButtonItem;

// What a navigation bar shows for one view controller: a title or a title
// view, bar buttons left and right, and whether the back button shows.
// Items and the title view handed over without a parent become the
// navigation item's; replacing or clearing deletes those.
class NavigationItem : public QObject
{
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return mTitle; }
    void setTitle(const QString &title);

    // Shown in place of the title, centred, at its own size.
    QWidget *titleView() const { return mTitleView; }
    void setTitleView(QWidget *view);

    BarButtonItem *leftBarButtonItem() const { return mLeft.value(0); }
    void setLeftBarButtonItem(BarButtonItem *item);
    QList<BarButtonItem *> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items);

    BarButtonItem *rightBarButtonItem() const { return mRight.value(0); }
    void setRightBarButtonItem(BarButtonItem *item);
    // The first is outermost (at the right edge).
    QList<BarButtonItem *> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);

    bool hidesBackButton() const { return mHidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);

    // The title of the back button that leads back to this item's screen;
    // null: the item's title.
    QString backButtonTitle() const { return mBackButtonTitle; }
    void setBackButtonTitle(const QString &title);

Q_SIGNALS:
    void changed();

private:
    void adopt(BarButtonItem *item);
    void release(const QList<QPointer<BarButtonItem>> &old, const QList<BarButtonItem *> &keep);
    void replace(QList<QPointer<BarButtonItem>> &slot, const QList<BarButtonItem *> &items);

    QString mTitle;
    QPointer<QWidget> mTitleView;
    bool mOwnsTitleView = false;
    QList<QPointer<BarButtonItem>> mLeft;
    QList<QPointer<BarButtonItem>> mRight;
    bool mHidesBackButton = false;
    QString mBackButtonTitle;
};

} // namespace platform
