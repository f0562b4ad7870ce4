#pragma once

#include <QAbstractButton>
#include <QColor>

// A text row of a popover: a plain button that draws only its title, in one
// colour per state (normal, pressed, selected). Without a selected colour a
// selected button looks like a normal one.
class PopoverButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PopoverButton(const QString &title, QWidget *parent = nullptr);

    bool isSelected() const { return mSelected; }
    void setSelected(bool selected);

    QColor normalTitleColor() const { return mNormalColor; }
    void setNormalTitleColor(const QColor &color);
    QColor highlightedTitleColor() const { return mHighlightedColor; }
    void setHighlightedTitleColor(const QColor &color);
    // An invalid colour falls back to the normal one.
    QColor selectedTitleColor() const { return mSelectedColor; }
    void setSelectedTitleColor(const QColor &color);

    // The colour the title is drawn in now.
    QColor currentTitleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool mSelected = false;
    QColor mNormalColor;
    QColor mHighlightedColor;
    QColor mSelectedColor;
};
