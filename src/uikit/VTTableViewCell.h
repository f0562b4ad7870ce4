#pragma once

#include "platform/ui/TableViewCell.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>

#include "uikit/Line.h"

class QPainter;

// The base list cell: transparent, with a dashed separator (2 points on, 2
// off, in the settings' separator colour) drawn on a Line view behind the
// content. Subclasses move the separator (startPoint, endPoint) or draw
// something else on the same view (customDraw).
//
// The cell does not follow the theme by itself: its screen calls
// updateBackground() when it sets the cell up and again after a theme
// change.
class VTTableViewCell : public platform::TableViewCell
{
    Q_OBJECT
public:
    explicit VTTableViewCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                             QWidget *parent = nullptr);
    ~VTTableViewCell() override;

    Line *line() const { return mLine; }
    void setLine(Line *line);

    // The separator's ends: (8, height) and (width - 8, height).
    virtual QPointF startPoint() const;
    virtual QPointF endPoint() const;
    // Draws on the separator view; nothing without a painter. A line at the
    // cell's bottom edge is drawn on its last row.
    virtual void customDraw(QPainter *painter, const QRectF &rect);

    // The cell and content backgrounds take the settings' background colour,
    // the selected background the highlight colour; the separator redraws.
    virtual void updateBackground();

    // Redraws the cell and its separator.
    void setNeedsDisplay();

    void layoutSubviews() override;
    // While highlighted or selected the content lets the selected
    // background show through.
    void setHighlighted(bool highlighted, bool animated = false) override;
    void setSelected(bool selected, bool animated = false) override;

protected:
    // Places the line at the bottom edge on the last visible row.
    static qreal drawnY(qreal y, qreal height);

private:
    void commonSetup();
    void updateContentBackground();

    QPointer<Line> mLine;
    QColor mContentColor;
};
