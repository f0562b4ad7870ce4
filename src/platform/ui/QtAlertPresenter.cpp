/*
 * Builds alerts and sheets as fixed-width dialogs and turns the clicked button into an index.
 * question() and actionSheet() take the same path: makeDialog() lays out the texts, addButtons()
 * wires the buttons to a local index, and runModal() waits in a nested event loop and deletes the
 * dialog before they return. notice() shares the first two steps but returns at once and leaves
 * the dialog to delete itself. The alert palette is one static value read when a dialog is built,
 * so later changes do not reach open dialogs.
 */
#include "platform/ui/QtAlertPresenter.h"

#include "platform/Delayed.h"
#include "platform/ui/Label.h"
#include "platform/ui/TipLabel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>

namespace platform {
namespace {

constexpr int alertWidth = 270;
const char *const indexProperty = "alertIndex";

// Labels never interpret what they show: titles and messages often come from
// the service's pages.
QLabel *plainLabel(const QString &text, bool bold, QWidget *parent)
{
    auto *label = new Label(parent);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPalette &themePalette()
{
    // Built on first use rather than during static initialisation, when there may be no
    // application object yet.
    static QPalette palette;
    return palette;
}

QDialog *makeDialog(const QString &name, const QString &title, const QString &message)
{
    auto *dialog = new QDialog(QtAlertPresenter::hostWindow());
    // The resolve mask stays 0 until a colour is set explicitly, so an untouched palette does not
    // override the application's.
    if (themePalette().resolveMask() != 0)
        dialog->setPalette(themePalette());
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    // Alerts have a fixed width, like a phone's; the height follows the text.
    dialog->setFixedWidth(alertWidth + 2 * 12);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(12, 12, 12, 12);
    if (!title.isEmpty())
        layout->addWidget(plainLabel(title, true, dialog));
    if (!message.isEmpty())
        layout->addWidget(plainLabel(message, false, dialog));
    return dialog;
}

// Adds one row of buttons (two at most, as alerts do) or a column; a click
// stores the button's index and closes the dialog.
void addButtons(QDialog *dialog, const QStringList &titles, int *chosen, bool column, int destructiveIndex = -1,
                int cancelIndex = -1)
{
    // Relies on the box layout made by makeDialog(); with another kind of layout the cast gives
    // null.
    auto *outer = qobject_cast<QBoxLayout *>(dialog->layout());
    QBoxLayout *row = column || titles.size() > 2 ? static_cast<QBoxLayout *>(new QVBoxLayout)
                                                 : static_cast<QBoxLayout *>(new QHBoxLayout);
    outer->addLayout(row);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QPushButton(titles.at(i), dialog);
        button->setProperty(indexProperty, i);
        button->setAutoDefault(false);
        // The default of -1 matches no button, since i starts at 0.
        if (i == destructiveIndex) {
            QPalette colours = button->palette();
            const bool dark = colours.color(QPalette::Button).lightness() < 128;
            colours.setColor(QPalette::ButtonText,
                             dark ? QColor(0xff, 0x8a, 0x8a) : QColor(0xd0, 0x02, 0x1b));
            button->setPalette(colours);
        }
        if (i == cancelIndex) {
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
        }
        // `chosen` points into the caller's frame. That holds because runModal() deletes the
        // dialog before the caller returns; notice(), which returns earlier, passes null.
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, chosen, i] {
            if (chosen)
                *chosen = i;
            dialog->accept();
        });
        row->addWidget(button);
    }
}

// Shows `dialog` application-modal and waits, serving other events, until it
// is finished or destroyed. Answers whether it was accepted; the dialog is
// gone afterwards.
bool runModal(QDialog *dialog)
{
    // Turns null if the dialog is destroyed during the wait, which makes the delete at the end a
    // no-op instead of a second deletion.
    QPointer<QDialog> guard(dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    bool accepted = false;
    QObject::connect(dialog, &QDialog::finished, &loop, [&loop, &accepted](int result) {
        accepted = result == QDialog::Accepted;
        loop.quit();
    });
    // Covers a dialog destroyed along with its parent window: the loop ends with `accepted` still
    // false, and the callers answer -1.
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    // Deleted now rather than later: a hidden dialog waiting for deferred
    // deletion must not become the parent of the next alert.
    delete guard.data();
    return accepted;
}

} // namespace

QWidget *QtAlertPresenter::hostWindow()
{
    QWidget *active = QApplication::activeWindow();
    // A tip is passed over as a host because an alert parented to it would be destroyed with it.
    // An active dialog is accepted, so one alert can stand over another.
    if (active && active->isVisible() && !qobject_cast<TipLabel *>(active))
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && !qobject_cast<QDialog *>(window) && type != Qt::ToolTip && type != Qt::Popup)
            return window;
    }
    return nullptr;
}

void QtAlertPresenter::setPalette(const QPalette &palette)
{
    themePalette() = palette;
}

QPalette QtAlertPresenter::palette()
{
    return themePalette();
}

int QtAlertPresenter::question(const QString &title, const QString &message, const QStringList &buttons)
{
    QDialog *dialog = makeDialog(QStringLiteral("alert"), title, message);
    int chosen = -1;
    addButtons(dialog, buttons, &chosen, false);
    if (!runModal(dialog))
        return -1;
    return chosen;
}

int QtAlertPresenter::actionSheet(const QString &title, const QString &cancel, const QString &destructive,
                                  const QStringList &others)
{
    QDialog *dialog = makeDialog(QStringLiteral("actionSheet"), title, QString());
    const QStringList buttons = sheetButtons(cancel, destructive, others);
    int chosen = -1;
    // The indexes count on sheetButtons() putting the destructive title first and the cancel title
    // last: with both and two others they are 0 and 3. A null title means no such button.
    addButtons(dialog, buttons, &chosen, true, destructive.isNull() ? -1 : 0,
               cancel.isNull() ? -1 : int(buttons.size()) - 1);
    if (!runModal(dialog))
        return -1;
    return chosen;
}

void QtAlertPresenter::notice(const QString &title, const QString &message, const QStringList &buttons,
                              double autoCloseSeconds)
{
    QDialog *dialog = makeDialog(QStringLiteral("notice"), title, message);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    addButtons(dialog, buttons, nullptr, false);
    // Nobody waits for a notice, so it removes itself however it finishes. Should the close
    // attribute act as well, a repeated deleteLater() is harmless.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    if (autoCloseSeconds > 0)
        Delayed::after(dialog, int(autoCloseSeconds * 1000), [dialog] { dialog->reject(); });
    dialog->show();
}

void QtAlertPresenter::tip(const QString &text, double seconds)
{
    // A new tip replaces the one on screen.
    if (mTip) {
        // Hidden at once, because deleteLater() waits for the event loop and both tips would show
        // until then.
        mTip->hide();
        mTip->deleteLater();
    }
    mTip = new TipLabel(text, hostWindow());
    mTip->showFor(seconds);
}

} // namespace platform
