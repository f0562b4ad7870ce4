#pragma once

#include "platform/ui/TableViewCell.h"

#include <QColor>

class QPainter;

// A cell drawn as an inset block with an optional border, lit while
// highlighted. Its colours are taken from the settings once, when made.
class StyleCell : public platform::TableViewCell
{
    Q_OBJECT
public:
    explicit StyleCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                       QWidget *parent = nullptr);

    qreal xOffset() const { return mXOffset; }
    void setXOffset(qreal offset) { mXOffset = offset; }
    qreal yOffset() const { return mYOffset; }
    void setYOffset(qreal offset) { mYOffset = offset; }
    QColor blockColor() const { return mBlockColor; }
    void setBlockColor(const QColor &color) { mBlockColor = color; }
    QColor blockSelectColor() const { return mBlockSelectColor; }
    void setBlockSelectColor(const QColor &color) { mBlockSelectColor = color; }
    // Invalid: no border.
    QColor borderColor() const { return mBorderColor; }
    void setBorderColor(const QColor &color) { mBorderColor = color; }

    // Redraws at once when highlighting; when unhighlighting, one redraw
    // 0.2 s later (earlier pending ones are dropped).
    void setHighlighted(bool highlighted, bool animated = false) override;

    // The block; nothing without a painter.
    void drawRect(const QRectF &rect, QPainter *painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal mXOffset = 8;
    qreal mYOffset = 8;
    QColor mBlockColor;
    QColor mBlockSelectColor;
    QColor mBorderColor;
};
