#pragma once

#include "screens/posting/PostTitleCell.h"

// The first row of the report form: the reported poster's name. It shows a
// label in the title field's place, so it never takes the keyboard.
class ReportTitleCell : public PostTitleCell
{
    Q_OBJECT
public:
    static const QString kIdentifier; // "ReportTitleCell"

    explicit ReportTitleCell(QWidget *parent = nullptr);
    ~ReportTitleCell() override;

    QLabel *mNameValue() const { return mValue; }
    QString textString() const override;
    void setTextString(const QString &text) override;
    void clearText() override;
    void showKeyBoard() override {}
    void hidKeyBoard() override {}
    bool isFirstResponder() const override { return false; }
    void updateBackground() override;
    void layoutSubviews() override;

private:
    QLabel *mValue = nullptr;
};
