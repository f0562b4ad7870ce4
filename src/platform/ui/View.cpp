#include "platform/ui/View.h"

#include "platform/Delayed.h"

#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace platform::View {

namespace {

// Waits, as a child of the widget, for its window's next paint: the update
// request of a widget window (every update() of a shown window paints
// through one) or the expose of its native window (the first paint after it
// shows). The call then goes to the next turn, after the paint.
class NextPaintWatch : public QObject
{
public:
    NextPaintWatch(QWidget *widget, QObject *owner, std::function<void()> call)
        : QObject(widget), mWindow(widget->window()), mHandle(widget->window()->windowHandle()), mOwner(owner),
          mCall(std::move(call))
    {
        mWindow->installEventFilter(this);
        if (mHandle)
            mHandle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool paints = (watched == mWindow && event->type() == QEvent::UpdateRequest)
                            || (watched == mHandle && event->type() == QEvent::Expose);
        if (paints && mCall) {
            if (mWindow)
                mWindow->removeEventFilter(this);
            if (mHandle)
                mHandle->removeEventFilter(this);
            if (mOwner)
                Delayed::nextTurn(mOwner, std::exchange(mCall, {}));
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> mWindow;
    QPointer<QWindow> mHandle;
    QPointer<QObject> mOwner;
    std::function<void()> mCall;
};

} // namespace

void afterNextPaint(QWidget *widget, QObject *owner, std::function<void()> call)
{
    if (!owner || !call)
        return;
    if (!widget || !widget->isVisible()) {
        Delayed::nextTurn(owner, std::move(call));
        return;
    }
    new NextPaintWatch(widget, owner, std::move(call));
}

void setBackgroundColor(QWidget *widget, const QColor &color)
{
    if (!widget)
        return;
    if (!color.isValid() || color.alpha() == 0) {
        widget->setAutoFillBackground(false);
        return;
    }
    setPaletteColor(widget, QPalette::Window, color);
    widget->setAutoFillBackground(true);
}

void setPaletteColor(QWidget *widget, QPalette::ColorRole role, const QColor &color)
{
    if (!widget)
        return;
    // A widget's palette marks as set only the roles set on the widget
    // itself, not those it takes from its parent: a colour the parent gave
    // is still set here, so that the widget keeps it when the parent's
    // changes.
    const QPalette &current = widget->palette();
    const QBrush brush(color);
    bool held = true;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        held = held && current.isBrushSet(group, role) && current.brush(group, role) == brush;
    if (held)
        return;
    QPalette palette = current;
    palette.setColor(role, color);
    widget->setPalette(palette);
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

void setTextFieldColors(QWidget *field, const QColor &text, const QColor &background)
{
    if (!field)
        return;
    const auto towards = [](float from, float to) { return from + (to - from) * 0.25f; };
    const QColor hint =
        QColor::fromRgbF(towards(text.redF(), background.redF()), towards(text.greenF(), background.greenF()),
                         towards(text.blueF(), background.blueF()));
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, hint);
    field->setPalette(palette);
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    if (!widget)
        return;
    // Escaped and wrapped as markup of our own, so that nothing in it is
    // read as markup.
    widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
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
