#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/ui/ViewController.h"


// The program's single entry to advertising, one per process. The shell
// configures it at launch from the edition's identifiers and asks it for a
// banner at every activation; without an app key it asks for nothing.
class AdCenter : public QObject
{
    Q_OBJECT
public:
    // The centre, made on first use.
    static AdCenter *defaultCenter();
    // Drops the centre (termination); the next defaultCenter() makes a new
    // one.
    static void releaseCenter();
    // Whether a centre exists now.
    static bool hasCenter();

    // The ad-mediation app key; null blocks every request.
    QString MGLicenseKey() const { return mLicense; }
    void setMGLicense(const QString &license);
    // The native-ad placements of list cells and of the thread page.
    QString cellAdsID() const { return mCellAdsID; }
    void setCellAdsID(const QString &id) { mCellAdsID = id; }
    QString webAdsID() const { return mWebAdsID; }
    void setWebAdsID(const QString &id) { mWebAdsID = id; }
    // Where full-screen ad pages are presented.
    platform::ViewController *appRootViewController() const { return mAppRootViewController; }
    void setAppRootViewController(platform::ViewController *controller);

    // Asks for a banner when an app key is set. No ad network is linked
    // into this build, so a request ends there; requestCount() tells how
    // many were made.
    void startAdRequest();
    int requestCount() const { return mRequests; }

private:
    explicit AdCenter(QObject *parent = nullptr);

    QString mLicense;
    QString mCellAdsID;
    QString mWebAdsID;
    QPointer<platform::ViewController> mAppRootViewController;
    int mRequests = 0;
};
