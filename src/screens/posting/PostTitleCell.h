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

    explicit PostTitleCell(QWidget *parent = nullptr)
        : PostTitleCell(kIdentifier, QStringLiteral("标题："), parent)
    {}
    ~PostTitleCell() override;

    QLabel *name() const { return mName; }
    QLineEdit *mTextFiled() const { return mField; }
    virtual QString textString() const;
    virtual void setTextString(const QString &text);
    virtual void clearText();
    virtual void showKeyBoard();
    virtual void hidKeyBoard();
    virtual bool isFirstResponder() const;
    void updateBackground() override;
    void layoutSubviews() override;

protected:
    PostTitleCell(const QString &identifier, const QString &name, QWidget *parent);

private:
    QLabel *mName = nullptr;
    QLineEdit *mField = nullptr;
};
