#include "shell/ads/AdCenter.h"

#include "platform/ui/ViewController.h"

namespace {

AdCenter *&instance()
{
    static AdCenter *center = nullptr;
    return center;
}

} // namespace

AdCenter::AdCenter(QObject *parent) : QObject(parent)
{
}

AdCenter *AdCenter::defaultCenter()
{
    if (!instance())
        instance() = new AdCenter();
    return instance();
}

void AdCenter::releaseCenter()
{
    delete instance();
    instance() = nullptr;
}

bool AdCenter::hasCenter()
{
    return instance() != nullptr;
}

void AdCenter::setMGLicense(const QString &license)
{
    if (license != mLicense)
        mLicense = license;
}

void AdCenter::setAppRootViewController(platform::ViewController *controller)
{
    mAppRootViewController = controller;
}

void AdCenter::startAdRequest()
{
    if (mLicense.isNull())
        return;
    ++mRequests;
}
