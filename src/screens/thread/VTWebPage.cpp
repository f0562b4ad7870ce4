#include "screens/thread/VTWebPage.h"

#include "screens/thread/ReaderPagePool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// Stands in for a new window: takes its first navigation to the opener's
// decision, refuses it, and goes.
class WindowCatcher : public QWebEnginePage
{
public:
    WindowCatcher(QWebEngineProfile *profile, VTWebPage *opener, VTWebPage::Decision decision)
        : QWebEnginePage(profile, nullptr), mOpener(opener), mDecision(std::move(decision))
    {
        // A window opened without an address never navigates.
        QTimer::singleShot(10000, this, &QObject::deleteLater);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (!mDone && isMainFrame) {
            mDone = true;
            if (mOpener && mDecision)
                mDecision(url, ReaderNavigationType::NewWindow);
            deleteLater();
        }
        return false;
    }

    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    QPointer<VTWebPage> mOpener;
    VTWebPage::Decision mDecision;
    bool mDone = false;
};

} // namespace

VTWebPage::VTWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
}

VTWebPage::~VTWebPage() = default;

QWebEngineProfile *VTWebPage::readerProfile()
{
    return ReaderPagePool::shared()->profile();
}

bool VTWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return false;
    if (!mDecision)
        return true;
    const ReaderNavigationType kind =
        type == NavigationTypeLinkClicked ? ReaderNavigationType::LinkClicked : ReaderNavigationType::Other;
    return mDecision(url, kind);
}

QWebEnginePage *VTWebPage::createWindow(WebWindowType)
{
    // The catcher belongs to nobody: it deletes itself after its first
    // navigation, and the profile outlives it.
    return new WindowCatcher(profile(), this, mDecision);
}
