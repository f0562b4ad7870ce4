#include "platform/ui/View.h"

#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace platform::View {

void setBackgroundColor(QWidget *widget, const QColor &color)
{
    if (!widget)
        return;
    if (!color.isValid() || color.alpha() == 0) {
        widget->setAutoFillBackground(false);
        return;
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QColor backgroundColor(const QWidget *widget)
{
    if (!widget || !widget->autoFillBackground())
        return {};
    return widget->palette().color(QPalette::Window);
}

namespace {
const char *const kHomeProperty = "platform.homeParent";
}

void lendTo(QWidget *view, QWidget *host)
{
    if (!view || !host || view->parentWidget() == host)
        return;
    view->setProperty(kHomeProperty, QVariant::fromValue(QPointer<QObject>(view->parentWidget())));
    view->setParent(host);
}

void giveBack(QWidget *view, QWidget *host)
{
    if (!view || view->parentWidget() != host)
        return;
    view->hide();
    const QPointer<QObject> home = view->property(kHomeProperty).value<QPointer<QObject>>();
    view->setProperty(kHomeProperty, QVariant());
    view->setParent(qobject_cast<QWidget *>(home.data()));
    view->hide();
}

QFont systemFont(qreal points, bool bold)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(points)));
    font.setBold(bold);
    return font;
}

QColor tintColor()
{
    return QColor(0, 122, 255);
}

QColor selectionColor()
{
    return QColor(217, 217, 217);
}

QColor separatorColor()
{
    return QColor(200, 199, 204);
}

} // namespace platform::View
