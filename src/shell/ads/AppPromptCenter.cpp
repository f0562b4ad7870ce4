#include "shell/ads/AppPromptCenter.h"

#include "platform/ui/ViewController.h"

AppPromptCenter::AppPromptCenter(QObject *parent) : QObject(parent)
{
}

AppPromptCenter *AppPromptCenter::sharedAppPromptCenter()
{
    static AppPromptCenter *instance = new AppPromptCenter();
    return instance;
}

void AppPromptCenter::start(platform::ViewController *rootViewController, const QString &currentAppID)
{
    end();
    mRoot = rootViewController;
    mAppID = currentAppID;
    mRunning = true;
}

void AppPromptCenter::end()
{
    mRunning = false;
    mRoot = nullptr;
}
