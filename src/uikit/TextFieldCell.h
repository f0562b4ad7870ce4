#pragma once

#include "platform/ui/TableViewCell.h"

class QLabel;
class QLineEdit;

// A form row: a name and a text field.
class TextFieldCell : public platform::TableViewCell
{
    Q_OBJECT
public:
    explicit TextFieldCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);

    QLabel *name() const { return mName; }
    QLineEdit *textField() const { return mTextField; }

    // The cell takes the settings' background, the name and the field the
    // text colour.
    void updateBackground();
    // Whether the text field has the focus.
    bool isFirstResponder() const;

    void layoutSubviews() override;

private:
    QLabel *mName = nullptr;
    QLineEdit *mTextField = nullptr;
};
