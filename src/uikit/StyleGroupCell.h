#pragma once

#include "uikit/VTTableViewCell.h"

// A row of a grouped box (the settings screen): each row draws its top and
// side edges, and the last row of a group (groupType 1) closes the box.
// groupType 0 is a row inside a group, 1 the last row, anything else draws
// no lines; groupStyle 1 adds a red corner mark.
class StyleGroupCell : public VTTableViewCell
{
    Q_OBJECT
public:
    explicit StyleGroupCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                            QWidget *parent = nullptr);

    int groupType() const { return mGroupType; }
    // Stores a new value, redraws, then refresh().
    void setGroupType(int type);
    int groupStyle() const { return mGroupStyle; }
    void setGroupStyle(int style);

    // Subclasses recolour their subviews here.
    virtual void refresh() {}
    // The row's background and, through refresh(), its texts follow the
    // theme.
    void updateBackground() override;

    // The box's side inset: 8 from system 7 on, else 0.5.
    qreal xOffset() const;

    // Redraws at once when highlighting, 0.2 s later when unhighlighting.
    void setHighlighted(bool highlighted, bool animated = false) override;

    void customDraw(QPainter *painter, const QRectF &rect) override;

private:
    int mGroupType = 0;
    int mGroupStyle = 0;
};
