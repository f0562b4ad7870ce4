#include "uikit/TouchScrollView.h"

#include <QCoreApplication>
#include <QMouseEvent>

TouchScrollView::TouchScrollView(QWidget *parent) : platform::ScrollView(parent) {}

TouchScrollView::~TouchScrollView() = default;

void TouchScrollView::passOn(QMouseEvent *event)
{
    QWidget *next = parentWidget();
    if (!next || isDragging())
        return;
    const QPointF local = next->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(next, &copy);
}

void TouchScrollView::mousePressEvent(QMouseEvent *event)
{
    passOn(event);
    // Handled here: the holder has had its copy, and must not get it twice.
    event->accept();
}

void TouchScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    passOn(event);
    event->accept();
}
