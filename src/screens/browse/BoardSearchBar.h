#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

// The micro-forum search bar of the board directory: a text field with its
// placeholder and a cancel button shown while a search is being edited.
// The directory answers whether editing may begin; a field that may not
// gives its focus up again.
class BoardSearchBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit BoardSearchBar(QWidget *parent = nullptr);

    QLineEdit *textField() const { return mTextField; }
    QPushButton *cancelButton() const { return mCancelButton; }
    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &text);

    bool showsCancelButton() const { return mShowsCancel; }
    void setShowsCancelButton(bool shows);

    // Whether the field is being edited (from an accepted tap on it until
    // endEditing).
    bool isEditing() const { return mEditing; }
    void endEditing();

    // Asked when a tap is about to start editing; false refuses.
    void setShouldBeginEditing(std::function<bool()> ask) { mShouldBegin = std::move(ask); }

    // The bar's colours: background, field background, text.
    void setColors(const QColor &background, const QColor &fieldBackground, const QColor &text);

Q_SIGNALS:
    void searchButtonClicked();
    void cancelButtonClicked();
    void editingBegan();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layout();

    QLineEdit *mTextField = nullptr;
    QPushButton *mCancelButton = nullptr;
    bool mShowsCancel = false;
    bool mEditing = false;
    std::function<bool()> mShouldBegin;
};
