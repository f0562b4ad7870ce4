#include "screens/browse/BoardSearchBar.h"

#include "platform/ui/View.h"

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
    mTextField->installEventFilter(this);
    mCancelButton = new QPushButton(QStringLiteral("取消"), this);
    mCancelButton->setObjectName(QStringLiteral("searchCancelButton"));
    mCancelButton->setFlat(true);
    mCancelButton->setFocusPolicy(Qt::NoFocus);
    mCancelButton->setFont(platform::View::systemFont(15));
    mCancelButton->hide();
    connect(mTextField, &QLineEdit::returnPressed, this, &BoardSearchBar::searchButtonClicked);
    connect(mCancelButton, &QPushButton::clicked, this, &BoardSearchBar::cancelButtonClicked);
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
    layout();
}

void BoardSearchBar::setColors(const QColor &background, const QColor &fieldBackground, const QColor &text)
{
    platform::View::setBackgroundColor(this, background);
    mTextField->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border-radius: 5px; "
                                             "padding: 0 6px; }")
                                  .arg(fieldBackground.name(QColor::HexArgb), text.name(QColor::HexArgb)));
    mCancelButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }")
                                     .arg(text.name(QColor::HexArgb)));
}

void BoardSearchBar::endEditing()
{
    mEditing = false;
    mTextField->clearFocus();
}

bool BoardSearchBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mTextField && event->type() == QEvent::MouseButtonPress && !mEditing) {
        if (mShouldBegin && !mShouldBegin()) {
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
    mTextField->setGeometry(8, 7, width() - 16 - cancelWidth, height() - 14);
    mCancelButton->setGeometry(width() - cancelWidth - 4, 0, cancelWidth, height());
}
