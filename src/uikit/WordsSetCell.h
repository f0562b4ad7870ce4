#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;

// A row of a stock-phrase list: a name and its content.
class WordsSetCell : public platform::TableViewCell
{
    Q_OBJECT
public:
    explicit WordsSetCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QLabel *name() const { return mName; }
    QLabel *contentLabel() const { return mContentLabel; }

    // The cell takes the settings' background, the name the text colour and
    // the content the grey text colour.
    void updateBackground();

    void layoutSubviews() override;

private:
    QLabel *mName = nullptr;
    QLabel *mContentLabel = nullptr;
};
