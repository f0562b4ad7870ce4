#pragma once

#include "forum/model/BBSModel.h"
#include "uikit/VTTableViewCell.h"

class QLabel;
class QToolButton;

// One board of a board list: its name, its description and the favourite
// mark, whose button the list links to its favourite toggle.
class TopicCell : public VTTableViewCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "TopicCell"
    // The mark's flip when it changes.
    static constexpr double kFlipSeconds = 0.4;

    explicit TopicCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);
    ~TopicCell() override;

    BBSTopicPtr item() const { return mItem; }
    // Keeps the board and fills the cell (always).
    void setItem(const BBSTopicPtr &item);
    bool revert() const { return mRevert; }
    void setRevert(bool revert) { mRevert = revert; }

    // The favourite mark of the board, flipped over when animated.
    void updatIndicator(bool animated);
    virtual void updateUI();
    void updateBackground() override;
    bool isNight() const;

    // The mark's picture name for a board's state.
    static QString indicatorImageName(bool favourite, bool night);

    QLabel *titleLabel() const { return mTitleLabel; }
    QLabel *topicDes() const { return mTopicDes; }
    QLabel *indicatorView() const { return mIndicatorView; }
    QToolButton *button() const { return mButton; }

    void layoutSubviews() override;

protected:
    // Where the mark sits; the board rows put it at the left.
    virtual QRect indicatorFrame() const;
    virtual int textLeft() const;

private:
    static void setTextColor(QLabel *label, const QColor &color);

    BBSTopicPtr mItem;
    bool mRevert = false;
    QLabel *mTitleLabel = nullptr;
    QLabel *mTopicDes = nullptr;
    QLabel *mIndicatorView = nullptr;
    QToolButton *mButton = nullptr;
};
