/*
 * Puts messages before the user in two ways: alerts and sheets become button lists handed to the
 * shared AlertPresenter, while tips are widgets built here on the application's window. Tips share
 * one slot and one queue. ShowTipMessage fills a free slot or queues the text, and the timer of
 * the shown tip frees the slot and brings up the next one. The slot is a QPointer, so a tip
 * destroyed along with its window leaves it free as well.
 */
#include "uikit/NLBaseAlert.h"

#include "platform/AlertPresenter.h"
#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QQueue>

namespace {

const QString kConfirm = QStringLiteral("确认");
constexpr double kAutoCloseSeconds = 0.75;

struct PendingTip
{
    QString text;
    double delay = 0;
};

QPointer<QWidget> &tipSlot()
{
    static QPointer<QWidget> tip;
    return tip;
}

QQueue<PendingTip> &tipQueue()
{
    static QQueue<PendingTip> queue;
    return queue;
}

// The application's window: the first shown one.
QWidget *applicationWindow()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        // Hidden windows are passed over, so a tip asked for before the first window shows finds
        // no host.
        if (qobject_cast<platform::Window *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Declared ahead because it and displayTip call each other.
void showNextTip();

void displayTip(const QString &text, double delay)
{
    QWidget *host = applicationWindow();
    // With no window there will be no tip whose timer could empty the queue, so the waiting texts
    // are dropped instead of turning up much later.
    if (!host) {
        tipQueue().clear();
        return;
    }
    auto *tip = new QWidget(host);
    tip->setObjectName(QStringLiteral("tipMessage"));
    // The tip only shows: touches go on to what is beneath it.
    tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    QColor background = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
    background.setAlphaF(0.95f);
    platform::View::setBackgroundColor(tip, background);
    auto *shadow = new QGraphicsDropShadowEffect(tip);
    QColor shadowColor(Qt::black);
    shadowColor.setAlphaF(0.8f);
    shadow->setColor(shadowColor);
    shadow->setOffset(2, 3);
    shadow->setBlurRadius(10);
    tip->setGraphicsEffect(shadow);

    auto *label = new platform::Label(text, tip);
    label->setObjectName(QStringLiteral("tipLabel"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(platform::View::systemFont(15, true));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    // As tall as its text, within half the window.
    const int textWidth = NLBaseAlert::kTipWidth - 20;
    // The label is at least 30 high and at most half the window. A line needing 18 gets 30, which
    // makes a tip of 40; a text needing 54 in a window 600 high keeps 54 and makes 64. The inner
    // qMax holds the upper bound at 30 or more in a very low window, since qBound needs its bounds
    // in order.
    const int textHeight = qBound(NLBaseAlert::kTipHeight - 10, label->heightForWidth(textWidth),
                                  qMax(NLBaseAlert::kTipHeight - 10, host->height() / 2));
    label->setGeometry(10, 5, textWidth, textHeight);
    const int height = textHeight + 10;

    const int base = platform::StatusBar::shared().height();
    const int x = (host->width() - NLBaseAlert::kTipWidth) / 2;
    // The tip starts with its bottom edge on the status bar's lower edge and slides down by its
    // own height: with a bar of 20 and a tip of 40 it moves from y -20 to y 20.
    tip->setGeometry(x, base - height, NLBaseAlert::kTipWidth, height);
    // ShowTipMessage compares new texts with this property to drop repeats.
    tip->setProperty("tipText", text);
    tip->show();
    tip->raise();
    platform::ViewAnimation::animateGeometry(tip, QRect(x, base, NLBaseAlert::kTipWidth, height),
                                             NLBaseAlert::kTipSlideSeconds);
    tipSlot() = tip;

    // A tip whose window went away frees the slot for the next one.
    QObject::connect(tip, &QObject::destroyed, qApp, [] {
        // By the time destroyed is emitted the QPointer to this tip is already null. The next tip
        // waits a turn so that a window being torn down is not searched for or used as host, and
        // the slot is checked again because another tip may have taken it meanwhile.
        if (!tipSlot())
            platform::Delayed::nextTurn(nullptr, [] {
                if (!tipSlot())
                    showNextTip();
            });
    });
    // The time counts from the start of the slide, so a tip of 2.0 s rests for about 1.5 s. A
    // delay of 0.5 gives 2000 ms, one of 3.5 gives 3500.
    const int ms = int(NLBaseAlert::tipSeconds(delay) * 1000);
    platform::Delayed::after(tip, ms, [tip] {
        // The slot may already hold a newer tip, because ShowTipMessage gives up a hidden one
        // before its timer fires; only this tip's own entry is cleared. It must be cleared before
        // showNextTip, which does nothing while the slot is taken.
        if (tipSlot() == tip)
            tipSlot() = nullptr;
        tip->hide();
        tip->deleteLater();
        showNextTip();
    });
}

void showNextTip()
{
    if (tipSlot() || tipQueue().isEmpty())
        return;
    const PendingTip next = tipQueue().dequeue();
    displayTip(next.text, next.delay);
}

} // namespace

void NLBaseAlert::SystemAlert(const QString &text)
{
    platform::AlertPresenter::shared()->notice(text, QString(), {kConfirm});
}

void NLBaseAlert::SystemAsyTimerAlert(const QString &text)
{
    platform::AlertPresenter::shared()->notice(QString(), text, {}, kAutoCloseSeconds);
}

int NLBaseAlert::ModeAlertTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                                const QString &confirmButtonTitle)
{
    return ModeAlertTitle(title, message, cancelButtonTitle, confirmButtonTitle, QString());
}

int NLBaseAlert::ModeAlertTitle(const QString &title, const QString &message, const QString &cancelButtonTitle,
                                const QString &confirmButtonTitle, const QString &otherButtonTitle)
{
    QStringList buttons;
    // Null and empty differ: a null title leaves the button out, an empty one still adds it.
    // Without a cancel title the confirm button becomes the first in the list.
    if (!cancelButtonTitle.isNull())
        buttons.append(cancelButtonTitle);
    // The further titles form a list that ends at the first missing one.
    if (!confirmButtonTitle.isNull()) {
        buttons.append(confirmButtonTitle);
        if (!otherButtonTitle.isNull())
            buttons.append(otherButtonTitle);
    }
    // Keep the presenter alive through the nested loop, even if another is
    // installed meanwhile.
    const std::shared_ptr<platform::AlertPresenter> presenter = platform::AlertPresenter::shared();
    return presenter->question(title, message, buttons);
}

int NLBaseAlert::ActionSheet(ActionSheetStyle style, const QString &title, const QString &cancelButtonTitle,
                             const QString &destructiveButtonTitle, QWidget *showInView,
                             const QStringList &otherButtonTitles)
{
    Q_UNUSED(style)
    Q_UNUSED(showInView)
    QStringList others;
    // A list that is too long is dropped whole, not cut: eleven titles give a sheet with none of
    // them.
    if (!otherButtonTitles.isEmpty() && otherButtonTitles.size() <= kMaxSheetButtons)
        others = otherButtonTitles;
    const std::shared_ptr<platform::AlertPresenter> presenter = platform::AlertPresenter::shared();
    return presenter->actionSheet(title, cancelButtonTitle, destructiveButtonTitle, others);
}

int NLBaseAlert::ActionSheet(ActionSheetStyle style, const QString &title, const QString &cancelButtonTitle,
                             const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
{
    return ActionSheet(style, title, cancelButtonTitle, destructiveButtonTitle, nullptr, otherButtonTitles);
}

int NLBaseAlert::ActionSheetWithTitle(const QString &title, const QString &cancelButtonTitle,
                                      const QString &destructiveButtonTitle, QWidget *showInView,
                                      const QString &otherButtonTitles0, const QString &otherButtonTitles1,
                                      const QString &otherButtonTitles2, const QString &otherButtonTitles3,
                                      const QString &otherButtonTitles4)
{
    QStringList others;
    for (const QString &other : {otherButtonTitles0, otherButtonTitles1, otherButtonTitles2, otherButtonTitles3,
                                 otherButtonTitles4}) {
        // Titles after a gap are lost: "A", null, "C" gives only "A".
        if (other.isNull())
            break;
        others.append(other);
    }
    return ActionSheet(ActionSheetStyle::BlackTranslucent, title, cancelButtonTitle, destructiveButtonTitle,
                       showInView, others);
}

void NLBaseAlert::ShowTipMessage(const QString &text)
{
    ShowTipMessage(text, float(kMinimumTipSeconds));
}

void NLBaseAlert::ShowTipMessage(const QString &text, float delay)
{
    // A tip that is no longer visible, for example because its window was hidden, must not keep
    // new ones waiting. Its own timer still deletes it.
    if (!tipSlot().isNull() && !tipSlot()->isVisible())
        tipSlot() = nullptr;
    if (!applicationWindow())
        return;
    // Repeats are matched by text alone, so asking again with a longer delay does not extend the
    // tip.
    if (tipSlot()) {
        // The same tip again (a list failing at every retry) is shown once.
        if (tipSlot()->property("tipText").toString() == text || pendingTips().contains(text))
            return;
        // Room is made before adding, so the queue never exceeds its limit: with A to E waiting, F
        // pushes out A.
        while (tipQueue().size() >= kMaxPendingTips)
            tipQueue().dequeue();
        tipQueue().enqueue({text, double(delay)});
        return;
    }
    displayTip(text, double(delay));
}

double NLBaseAlert::tipSeconds(double delay)
{
    return qMax(delay, kMinimumTipSeconds);
}

QWidget *NLBaseAlert::currentTip()
{
    return tipSlot();
}

QStringList NLBaseAlert::pendingTips()
{
    QStringList texts;
    for (const PendingTip &tip : tipQueue())
        texts.append(tip.text);
    return texts;
}

void NLBaseAlert::resetTips()
{
    tipQueue().clear();
    if (QWidget *tip = tipSlot()) {
        // Emptied at once, since deleteLater keeps the widget alive until the event loop runs and
        // currentTip would still return it.
        tipSlot() = nullptr;
        tip->hide();
        tip->deleteLater();
    }
}
