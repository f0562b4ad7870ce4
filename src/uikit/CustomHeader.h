#pragma once

#include "uikit/CustomHeaderDelegate.h"

#include <QWidget>

class QLabel;

// The collapsible section header of the board lists: a fold arrow, a title
// and a dashed bottom line. A tap tells the delegate (headerTap).
class CustomHeader : public QWidget, public CustomHeaderDelegate
{
    Q_OBJECT
public:
    explicit CustomHeader(QWidget *parent = nullptr);
    // At (0, 0) in the given size (the board lists use 320 x 44).
    explicit CustomHeader(const QSize &size, QWidget *parent = nullptr);

    QString title() const { return mTitle; }
    void setTitle(const QString &title);
    int section() const { return mSection; }
    void setSection(int section) { mSection = section; }
    // Not owned.
    CustomHeaderDelegate *delegate() const { return mDelegate; }
    void setDelegate(CustomHeaderDelegate *delegate) { mDelegate = delegate; }

    QLabel *label() const { return mLabel; }
    QLabel *image() const { return mImage; }

    // YES shows the arrow as drawn (folded); NO turns it a quarter (open).
    void setCollapse(bool collapse);
    bool isCollapsed() const { return mCollapsed; }

    void onTap();
    // The header's own answer as a delegate: nothing.
    void headerTap(CustomHeader *header) override {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *mLabel = nullptr;
    QLabel *mImage = nullptr;
    QString mTitle;
    int mSection = 0;
    CustomHeaderDelegate *mDelegate = nullptr;
    bool mCollapsed = true;
};
