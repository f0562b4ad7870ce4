#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <QList>

namespace platform {

// A drag: begins once the touch has moved 10 points along an allowed axis
// (the axis it moved most on), then reports every move until the release.
// Translation is measured from where it began; velocity is points per second
// over the last 100 ms of moves.
class PanGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    explicit PanGestureRecognizer(QWidget *view, std::function<void(GestureRecognizer *)> action = {});

    Qt::Orientations orientations() const { return mOrientations; }
    void setOrientations(Qt::Orientations orientations) { mOrientations = orientations; }

    QPointF translation() const;
    QPointF velocity() const;

    static constexpr qreal kHysteresis = 10.0;

protected:
    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
    void reset() override;

private:
    void sample(const Touch &touch);

    struct Sample
    {
        qint64 time;
        QPointF global;
    };

    Qt::Orientations mOrientations = Qt::Horizontal | Qt::Vertical;
    QPointF mOrigin;
    QList<Sample> mSamples;
};

} // namespace platform
