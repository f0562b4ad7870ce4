#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;

// The search bar of the board directory and the site search: a text field
// with its placeholder, a cancel button shown while a search is being
// edited, and an optional row of scope buttons under the field. The screen
// answers whether editing may begin; a field that may not gives its focus
// up again.
class BoardSearchBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;
    static constexpr int kScopeBarHeight = 32;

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

    // Scope buttons, one per title; the first is selected when they change.
    QStringList scopeButtonTitles() const { return mScopeTitles; }
    void setScopeButtonTitles(const QStringList &titles);
    int selectedScopeButtonIndex() const { return mSelectedScope; }
    // Selects quietly (no signal); an index outside the titles is ignored.
    void setSelectedScopeButtonIndex(int index);
    QPushButton *scopeButton(int index) const;
    // The scope row shows only with titles; the bar grows by its height.
    bool showsScopeBar() const { return mShowsScopeBar; }
    void setShowsScopeBar(bool shows);
    // The scope titles' colours, normal and selected (bold).
    void setScopeColors(const QColor &normal, const QColor &selected);
    // kHeight, plus the scope row when it shows.
    int barHeight() const;

Q_SIGNALS:
    void searchButtonClicked();
    void cancelButtonClicked();
    void editingBegan();
    void textDidChange(const QString &text);
    void selectedScopeButtonIndexDidChange(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layout();
    void styleScopeButtons();

    QLineEdit *mTextField = nullptr;
    QPushButton *mCancelButton = nullptr;
    bool mShowsCancel = false;
    bool mEditing = false;
    std::function<bool()> mShouldBegin;
    QStringList mScopeTitles;
    QList<QPushButton *> mScopeButtons;
    QButtonGroup *mScopeGroup = nullptr;
    int mSelectedScope = 0;
    bool mShowsScopeBar = false;
    QColor mScopeNormal;
    QColor mScopeSelected;
};
