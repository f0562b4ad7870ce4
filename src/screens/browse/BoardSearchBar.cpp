/*
 * Lays out a text field, a cancel button and a row of scope buttons by hand and reports what the
 * user does with them as signals. A press on the field goes through eventFilter, which asks the
 * screen's callback and sets the editing state that endEditing clears. The selected scope is
 * shared by the click handler, the quiet setter and the styling, which repaints the row from it.
 * Geometry comes from layout(), which runs again whenever the size, the cancel button, the titles
 * or the scope row change.
 */
#include "screens/browse/BoardSearchBar.h"

#include "platform/ui/View.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

BoardSearchBar::BoardSearchBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchBar"));
    resize(375, kHeight);
    mTextField = new QLineEdit(this);
    mTextField->setObjectName(QStringLiteral("searchTextField"));
    mTextField->setFont(platform::View::systemFont(14));
    mTextField->setFrame(false);
    mTextField->setClearButtonEnabled(true);
    // Editing begins with a tap, never because the window came up.
    mTextField->setFocusPolicy(Qt::ClickFocus);
    // The filter sees a press before the field handles it, which lets a refused tap be swallowed.
    mTextField->installEventFilter(this);
    mCancelButton = new QPushButton(QStringLiteral("取消"), this);
    mCancelButton->setObjectName(QStringLiteral("searchCancelButton"));
    mCancelButton->setFlat(true);
    mCancelButton->setFocusPolicy(Qt::NoFocus);
    mCancelButton->setFont(platform::View::systemFont(15));
    mCancelButton->hide();
    connect(mTextField, &QLineEdit::returnPressed, this, &BoardSearchBar::searchButtonClicked);
    connect(mTextField, &QLineEdit::textChanged, this, &BoardSearchBar::textDidChange);
    mScopeGroup = new QButtonGroup(this);
    // idClicked comes from clicks and not from setChecked, so a selection made in code stays
    // quiet. A click on the scope already selected ends here without a signal.
    connect(mScopeGroup, &QButtonGroup::idClicked, this, [this](int index) {
        if (index == mSelectedScope)
            return;
        mSelectedScope = index;
        styleScopeButtons();
        Q_EMIT selectedScopeButtonIndexDidChange(index);
    });
    connect(mCancelButton, &QPushButton::clicked, this, &BoardSearchBar::cancelButtonClicked);
    // A widget not yet shown gets its resize event only when it appears, so the children are
    // placed here from the starting size.
    layout();
}

QString BoardSearchBar::text() const
{
    return mTextField->text();
}

void BoardSearchBar::setText(const QString &text)
{
    mTextField->setText(text);
}

QString BoardSearchBar::placeholder() const
{
    return mTextField->placeholderText();
}

void BoardSearchBar::setPlaceholder(const QString &text)
{
    mTextField->setPlaceholderText(text);
}

void BoardSearchBar::setShowsCancelButton(bool shows)
{
    mShowsCancel = shows;
    mCancelButton->setVisible(shows);
    // The field gives up or regains 56 points: at width 375 it is 303 wide with the button and 359
    // without.
    layout();
}

void BoardSearchBar::setColors(const QColor &background, const QColor &fieldBackground, const QColor &text)
{
    platform::View::setBackgroundColor(this, background);
    // HexArgb keeps the alpha part of the colours, which the plain name() would drop.
    mTextField->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border-radius: 5px; "
                                             "padding: 0 6px; }")
                                  .arg(fieldBackground.name(QColor::HexArgb), text.name(QColor::HexArgb)));
    platform::View::setTextFieldColors(mTextField, text, fieldBackground);
    mCancelButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }")
                                     .arg(text.name(QColor::HexArgb)));
}

void BoardSearchBar::setScopeButtonTitles(const QStringList &titles)
{
    // Deleting a button also takes it out of the button group, so the ids can start at 0 again.
    // Pointers handed out earlier by scopeButton() end here.
    qDeleteAll(mScopeButtons);
    mScopeButtons.clear();
    mScopeTitles = titles;
    mSelectedScope = 0;
    for (int index = 0; index < titles.size(); ++index) {
        auto *button = new QPushButton(titles.at(index), this);
        button->setObjectName(QStringLiteral("searchScopeButton%1").arg(index));
        button->setCheckable(true);
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        // The id is the position in the titles, so a clicked id can be used directly as the
        // selected index.
        mScopeGroup->addButton(button, index);
        mScopeButtons.append(button);
    }
    // With no titles this returns at once, and the selected index stays at the 0 set above.
    setSelectedScopeButtonIndex(0);
    layout();
}

void BoardSearchBar::setSelectedScopeButtonIndex(int index)
{
    if (index < 0 || index >= mScopeButtons.size())
        return;
    mSelectedScope = index;
    // The group is exclusive by default, so checking this button unchecks the previous one.
    mScopeButtons.at(index)->setChecked(true);
    styleScopeButtons();
}

QPushButton *BoardSearchBar::scopeButton(int index) const
{
    // value() answers null for an index outside the buttons.
    return mScopeButtons.value(index);
}

void BoardSearchBar::setShowsScopeBar(bool shows)
{
    if (shows == mShowsScopeBar)
        return;
    mShowsScopeBar = shows;
    resize(width(), barHeight());
    // Without titles the height stays the same and no resize event follows, so the row is laid out
    // here as well.
    layout();
}

int BoardSearchBar::barHeight() const
{
    return kHeight + (mShowsScopeBar && !mScopeButtons.isEmpty() ? kScopeBarHeight : 0);
}

void BoardSearchBar::setScopeColors(const QColor &normal, const QColor &selected)
{
    mScopeNormal = normal;
    mScopeSelected = selected;
    styleScopeButtons();
}

void BoardSearchBar::styleScopeButtons()
{
    for (int index = 0; index < mScopeButtons.size(); ++index) {
        QPushButton *button = mScopeButtons.at(index);
        const bool selected = index == mSelectedScope;
        button->setFont(selected ? platform::View::systemFont(17, true) : platform::View::systemFont(17));
        const QColor colour = selected ? mScopeSelected : mScopeNormal;
        // The scope colours are invalid until setScopeColors is called; black stands in for them.
        const QString name = colour.isValid() ? colour.name(QColor::HexArgb) : QStringLiteral("black");
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }").arg(name));
    }
}

void BoardSearchBar::endEditing()
{
    // Losing focus alone does not end editing. Until this flag is cleared, further presses neither
    // ask the callback nor emit editingBegan.
    mEditing = false;
    mTextField->clearFocus();
}

bool BoardSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mTextField && event->type() == QEvent::MouseButtonPress && !mEditing) {
        // Without a callback every tap is accepted.
        if (mShouldBegin && !mShouldBegin()) {
            // The click may already have given the field focus, so a refusal takes it back as well
            // as stopping the press.
            mTextField->clearFocus();
            return true;
        }
        mEditing = true;
        Q_EMIT editingBegan();
    }
    return QWidget::eventFilter(watched, event);
}

void BoardSearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout();
}

void BoardSearchBar::layout()
{
    const int cancelWidth = mShowsCancel ? 56 : 0;
    mTextField->setGeometry(8, 7, width() - 16 - cancelWidth, kHeight - 14);
    // At width 375 the button starts at 315, 4 points after the field's end at 311.
    mCancelButton->setGeometry(width() - cancelWidth - 4, 0, cancelWidth, kHeight);
    const bool scopes = mShowsScopeBar && !mScopeButtons.isEmpty();
    const int count = int(mScopeButtons.size());
    for (int index = 0; index < count; ++index) {
        QPushButton *button = mScopeButtons.at(index);
        button->setVisible(scopes);
        // Both edges come from the same division, so each button starts where the one before ends
        // and rounding leaves no gaps. For width 375 and three titles the edges are 8, 127, 247
        // and 367, giving widths 119, 120 and 120.
        const int left = 8 + (width() - 16) * index / count;
        const int right = 8 + (width() - 16) * (index + 1) / count;
        button->setGeometry(left, kHeight, right - left, kScopeBarHeight - 4);
    }
}
