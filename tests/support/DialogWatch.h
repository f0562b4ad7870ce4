#pragma once
// Finding and answering the alert presenter's dialogs the way a user would:
// from inside the presenter's own nested event loop, as soon as they show.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// The visible dialog called `name`, or null.
inline QDialog *findDialog(const QString &name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->objectName() == name && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Calls `act` with the dialog called `name` as soon as it shows; a failure
// if none shows within a few seconds.
inline void whenShown(QObject *scope, const QString &name, std::function<void(QDialog *)> act)
{
    auto *poll = new QTimer(scope);
    poll->setInterval(5);
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, deadline, act = std::move(act)] {
        QDialog *dialog = findDialog(name);
        if (!dialog && !deadline->hasExpired())
            return;
        poll->stop();
        const auto keep = act;
        poll->deleteLater();
        if (dialog)
            keep(dialog);
        else
            ADD_FAILURE() << "no dialog " << name.toStdString() << " showed";
    });
    poll->start();
}

} // namespace test
