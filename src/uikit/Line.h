#pragma once

#include <QPointer>
#include <QWidget>

class VTTableViewCell;

// The separator view of a VTTableViewCell: a transparent view behind the
// cell's content that lets its cell draw on it (customDraw).
class Line : public QWidget
{
    Q_OBJECT
public:
    explicit Line(QWidget *parent = nullptr);

    // Not owned.
    VTTableViewCell *cell() const;
    void setCell(VTTableViewCell *cell);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<VTTableViewCell> mCell;
};
