#pragma once

#include <QObject>
#include <QPointF>

// A page scroller the fast-scroll slider can move: the reader's web page, or
// any scroll view wrapped for it.
class VTScrollTarget : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~VTScrollTarget() override = default;

    virtual void setContentOffset(const QPointF &offset) = 0;
};
