/*
 * Implements a text-only button whose setters store a state or colour and ask for a repaint, and
 * whose paintEvent takes the pen from currentTitleColor.
 */
#include "uikit/PopoverButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

PopoverButton::PopoverButton(const QString &title, QWidget *parent) : QAbstractButton(parent)
{
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void PopoverButton::setSelected(bool selected)
{
    if (mSelected == selected)
        return;
    mSelected = selected;
    update();
}

void PopoverButton::setNormalTitleColor(const QColor &color)
{
    mNormalColor = color;
    update();
}

void PopoverButton::setHighlightedTitleColor(const QColor &color)
{
    mHighlightedColor = color;
    update();
}

void PopoverButton::setSelectedTitleColor(const QColor &color)
{
    mSelectedColor = color;
    update();
}

QColor PopoverButton::currentTitleColor() const
{
    // Pressed wins over selected, and selected over normal; a state whose colour is invalid falls
    // through to the next one.
    if (isDown() && mHighlightedColor.isValid())
        return mHighlightedColor;
    if (mSelected && mSelectedColor.isValid())
        return mSelectedColor;
    return mNormalColor;
}

QSize PopoverButton::sizeHint() const
{
    // Measured with the same font and single-line flag as paintEvent uses, and rounded up so that
    // a fractional width does not cut the last letter.
    const QSizeF size = QFontMetricsF(font()).size(Qt::TextSingleLine, text());
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void PopoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(currentTitleColor());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
