#include "platform/AlertPresenter.h"

#include "platform/ScriptedAlertPresenter.h"

#include <QDebug>
#include <QMutex>

namespace platform {
namespace {

// Stands in until the application installs the widget presenter: what would
// have been shown goes to the console, and every question is cancelled.
class ConsoleAlertPresenter : public AlertPresenter
{
public:
    int question(const QString &title, const QString &message, const QStringList &buttons) override
    {
        qInfo().noquote() << "alert:" << title << message << buttons.join(QLatin1Char('|'));
        return -1;
    }

    int actionSheet(const QString &title, const QString &cancel, const QString &destructive,
                    const QStringList &others) override
    {
        qInfo().noquote() << "action sheet:" << title
                          << sheetButtons(cancel, destructive, others).join(QLatin1Char('|'));
        return -1;
    }

    void notice(const QString &title, const QString &message, const QStringList &, double) override
    {
        qInfo().noquote() << "alert:" << title << message;
    }

    void tip(const QString &text, double) override { qInfo().noquote() << "tip:" << text; }
};

QMutex &sharedLock()
{
    static QMutex lock;
    return lock;
}

std::shared_ptr<AlertPresenter> &current()
{
    static std::shared_ptr<AlertPresenter> presenter;
    return presenter;
}

} // namespace

AlertPresenter::~AlertPresenter() = default;

QStringList AlertPresenter::sheetButtons(const QString &cancel, const QString &destructive, const QStringList &others)
{
    QStringList buttons;
    if (!destructive.isNull())
        buttons.append(destructive);
    buttons.append(others);
    if (!cancel.isNull())
        buttons.append(cancel);
    return buttons;
}

std::shared_ptr<AlertPresenter> AlertPresenter::shared()
{
    QMutexLocker locker(&sharedLock());
    if (!current())
        current() = std::make_shared<ConsoleAlertPresenter>();
    return current();
}

std::shared_ptr<AlertPresenter> AlertPresenter::setShared(std::shared_ptr<AlertPresenter> presenter)
{
    QMutexLocker locker(&sharedLock());
    std::swap(current(), presenter);
    return presenter;
}

ScopedAlertPresenter::ScopedAlertPresenter() : mPresenter(std::make_shared<ScriptedAlertPresenter>())
{
    mPrevious = AlertPresenter::setShared(mPresenter);
}

ScopedAlertPresenter::~ScopedAlertPresenter()
{
    AlertPresenter::setShared(std::move(mPrevious));
}

} // namespace platform
