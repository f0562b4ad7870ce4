#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

namespace platform {
class ActivityIndicatorView;
}

// The load-more row at the end of a list page: a centred title (the list
// sets it, such as "更多内容") and a spinner that turns while the next page
// loads.
class MoreCell : public platform::TableViewCell
{
    Q_OBJECT
public:
    static const QString kReuseIdentifier;

    explicit MoreCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    // The cell's own title label and spinner.
    QLabel *textLabel() const { return mTextLabel; }
    platform::ActivityIndicatorView *activeView() const { return mActiveView; }

    // The busy look: at night white 0.196 text and a white spinner, by day
    // grey text and a grey spinner; the spinner turns.
    void startLoad();
    // The settings' text colour; the spinner stops.
    void stopLoad();
    // The grey text colour on the settings' second background.
    void updateBackground();

    void layoutSubviews() override;

private:
    void setTextColor(const QColor &color);

    QLabel *mTextLabel = nullptr;
    platform::ActivityIndicatorView *mActiveView = nullptr;
};
