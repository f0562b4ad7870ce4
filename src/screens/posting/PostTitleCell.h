#pragma once

#include "uikit/VTTableViewCell.h"

class QLabel;
class QLineEdit;

// The title row of the new-thread forms: a label and the title field.
class PostTitleCell : public VTTableViewCell
{
    Q_OBJECT
public:
    static const QString kIdentifier; // "PostTitleCell"
    static constexpr int kFieldTag = 98231;

    explicit PostTitleCell(QWidget *parent = nullptr);
    ~PostTitleCell() override;

    QLabel *name() const { return mName; }
    QLineEdit *mTextFiled() const { return mField; }
    QString textString() const;
    void setTextString(const QString &text);
    void clearText();
    void showKeyBoard();
    void hidKeyBoard();
    bool isFirstResponder() const;
    void updateBackground() override;
    void layoutSubviews() override;

private:
    QLabel *mName = nullptr;
    QLineEdit *mField = nullptr;
};
