/*
 * Drives timed changes with QVariantAnimation objects that run from 0 to 1 as children of the
 * object they serve. animate() and animateGeometry() build theirs through makeAnimation(), which
 * names it; finishAll() and the next geometry change find it again by name. An instant change
 * makes no animation and calls step and completion within the call.
 */
#include "platform/ui/ViewAnimation.h"

#include "platform/Animations.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace platform {

namespace {

const char *const kAnimationName = "platform.ViewAnimation";
const char *const kGeometryName = "platform.ViewAnimation.geometry";

QVariantAnimation *makeAnimation(QObject *context, double seconds, const QEasingCurve &curve,
                                 std::function<void(qreal)> step, std::function<void()> done)
{
    auto *animation = new QVariantAnimation(context);
    animation->setObjectName(QString::fromLatin1(kAnimationName));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Rounded to whole milliseconds and at least one: 0.35 s gives 350, 0.0002 s gives 1.
    animation->setDuration(qMax(1, int(seconds * 1000.0 + 0.5)));
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [step](const QVariant &value) { step(value.toReal()); });
    // Deletion is requested before done runs, so nothing here touches the animation after a done
    // that destroys its parent.
    QObject::connect(animation, &QVariantAnimation::finished, animation, [animation, done]() {
        animation->deleteLater();
        if (done)
            done();
    });
    return animation;
}

} // namespace

bool ViewAnimation::instant()
{
    return Animations::instant();
}

void ViewAnimation::animate(QObject *context, double seconds, std::function<void(qreal)> step,
                            std::function<void()> done, QEasingCurve curve)
{
    if (instant() || seconds <= 0.0 || !context) {
        if (step)
            step(1.0);
        if (done)
            done();
        return;
    }
    // Calling an empty std::function would throw.
    if (!step)
        step = [](qreal) {};
    // The closing step(1.0) sets the end state even for a curve that ends elsewhere, so step can
    // get 1.0 twice.
    QVariantAnimation *animation = makeAnimation(context, seconds, curve, step, [step, done]() {
        step(1.0);
        if (done)
            done();
    });
    animation->start();
}

void ViewAnimation::animateGeometry(QWidget *widget, const QRect &to, double seconds, std::function<void()> done)
{
    if (!widget)
        return;
    // A new target replaces the one in flight: the old animation stops where
    // it is, without its completion, as a view animation would.
    const auto running = widget->findChildren<QVariantAnimation *>(QString::fromLatin1(kGeometryName),
                                                                   Qt::FindDirectChildrenOnly);
    for (QVariantAnimation *old : running) {
        // This also cuts the connection that deletes a finished animation, hence the explicit
        // deleteLater().
        old->disconnect();
        old->stop();
        old->deleteLater();
    }
    if (instant() || seconds <= 0.0) {
        widget->setGeometry(to);
        if (done)
            done();
        return;
    }
    // Read after the old animation has stopped, so the new move goes on from there without a jump.
    const QRect from = widget->geometry();
    QPointer<QWidget> guard(widget);
    auto step = [guard, from, to](qreal p) {
        if (guard)
            guard->setGeometry(interpolate(from, to, p));
    };
    QVariantAnimation *animation = makeAnimation(widget, seconds, QEasingCurve::InOutQuad, step, [step, done]() {
        step(1.0);
        if (done)
            done();
    });
    // Takes the place of the name from makeAnimation(), so that the next call replaces this move
    // but leaves animate() runs on the widget alone.
    animation->setObjectName(QString::fromLatin1(kGeometryName));
    animation->start();
}

void ViewAnimation::finishAll(QObject *context)
{
    if (!context)
        return;
    const auto animations = context->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly);
    for (QVariantAnimation *animation : animations) {
        const QString name = animation->objectName();
        if (name != QLatin1String(kAnimationName) && name != QLatin1String(kGeometryName))
            continue;
        // Replaced and finished animations stay children until their deferred deletion.
        if (animation->state() == QAbstractAnimation::Stopped)
            continue;
        // Jumping to the end emits the last value and `finished`.
        animation->setCurrentTime(animation->totalDuration());
    }
}

QRect ViewAnimation::interpolate(const QRect &from, const QRect &to, qreal p)
{
    // Each edge value is rounded by itself: from 10 to 20 at 0.25 is 12.5, which gives 13.
    auto mix = [p](int a, int b) { return int(qRound(a + (b - a) * p)); };
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                 mix(from.height(), to.height()));
}

} // namespace platform
