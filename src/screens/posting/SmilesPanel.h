#pragma once

#include "screens/posting/Smile.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <limits>

// One page of the smiley panel: a button per smiley whose icon loads, in
// rows from the top left, 10 points apart, each row's buttons centred on the
// row. A button's tag (its "tag" property) is the smiley's position on the
// page.
class SmilesPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRecycledIndex = std::numeric_limits<int>::max();
    static constexpr int kSpacing = 10;

    explicit SmilesPanel(QWidget *parent = nullptr);

    QList<SmilePtr> smilesArray() const { return mSmiles; }
    void setSmilesArray(const QList<SmilePtr> &smiles) { mSmiles = smiles; }
    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }
    bool isAnimation() const { return mAnimation; }
    void setIsAnimation(bool animation) { mAnimation = animation; }

    // Lays the buttons out afresh; a tap calls `action` with the tag.
    void layoutButtonWithAction(std::function<void(int tag)> action);

private:
    QList<SmilePtr> mSmiles;
    int mIndex = 0;
    bool mAnimation = false;
};
