#pragma once

#include "uikit/VTTableViewCell.h"

class QLabel;

// The first row of the report form: the reported poster's name. It shows a
// label, never an editor, so it never takes the keyboard.
class ReportTitleCell : public VTTableViewCell
{
    Q_OBJECT
public:
    static const QString kIdentifier; // "ReportTitleCell"

    explicit ReportTitleCell(QWidget *parent = nullptr);
    ~ReportTitleCell() override;

    QLabel *name() const { return mName; }
    QLabel *mNameValue() const { return mValue; }
    QString textString() const;
    void setTextString(const QString &text);
    void clearText();
    void showKeyBoard() {}
    void hidKeyBoard() {}
    bool isFirstResponder() const { return false; }
    void updateBackground() override;
    void layoutSubviews() override;

private:
    QLabel *mName = nullptr;
    QLabel *mValue = nullptr;
};
