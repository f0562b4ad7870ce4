/*
 * Builds a fixed-width styled label, places it at the top of its host or of the primary screen,
 * and removes it after a delay. showFor() places and shows it, then a delayed call runs fadeOut().
 * Both ways out of fadeOut() end in deleteLater(), so a tip has to be created with new.
 */
#include "platform/ui/TipLabel.h"

#include "platform/Animations.h"
#include "platform/Delayed.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

namespace platform {
namespace {

constexpr int tipWidth = 320;
constexpr int fadeMs = 300;

} // namespace

TipLabel::TipLabel(const QString &text, QWidget *host)
    : Label(host, host ? Qt::Widget : Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("tip"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setText(text);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(10, 5, 10, 5);
    setStyleSheet(QStringLiteral("QLabel#tip { background: rgba(51, 51, 51, 242); color: white;"
                                 " font-weight: bold; font-size: 15px; border-radius: 6px; }"));
    // A narrow host limits the tip: 200 wide gives a tip of 200, placed at x = 0.
    const int width = host ? qMin(tipWidth, host->width()) : tipWidth;
    setFixedWidth(width);
    // At most two lines of text.
    setMaximumHeight(2 * QFontMetrics(font()).lineSpacing() + 20);
    adjustSize();
}

void TipLabel::showFor(double seconds)
{
    placeInHost();
    show();
    raise();
    // Zero or negative seconds give a delay of 0 rather than a negative one.
    const int ms = seconds > 0 ? int(seconds * 1000) : 0;
    Delayed::after(this, QStringLiteral("fade"), ms, [this] { fadeOut(); });
}

void TipLabel::placeInHost()
{
    if (QWidget *host = parentWidget()) {
        move((host->width() - width()) / 2, 0);
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y());
    }
}

void TipLabel::fadeOut()
{
    // Emitted before the fade, while the tip still exists and has not been hidden here.
    Q_EMIT fadingOut();
    const int duration = Animations::duration(fadeMs);
    // With no duration there is nothing to animate, so the tip goes at once.
    if (duration == 0) {
        hide();
        deleteLater();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *animation = new QPropertyAnimation(effect, "opacity", this);
    animation->setDuration(duration);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace platform
