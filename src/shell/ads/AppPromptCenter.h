#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/ui/ViewController.h"


// The update and promotion prompts, one centre per process. The shell
// starts it at launch and at each return to the foreground, with the
// controller to present on and the application's own store identifier, and
// ends it when the application goes to the background or terminates.
class AppPromptCenter : public QObject
{
    Q_OBJECT
public:
    static AppPromptCenter *sharedAppPromptCenter();

    // Ends any earlier run first.
    void start(platform::ViewController *rootViewController, const QString &currentAppID);
    // Stops the prompts and forgets the controller.
    void end();

    bool isRunning() const { return mRunning; }
    platform::ViewController *rootViewController() const { return mRoot; }
    QString currentAppID() const { return mAppID; }

private:
    explicit AppPromptCenter(QObject *parent = nullptr);

    bool mRunning = false;
    QPointer<platform::ViewController> mRoot;
    QString mAppID;
};
