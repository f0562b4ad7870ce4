/*
 * Applies the navigation rules of a page and of the windows it asks for. acceptNavigationRequest
 * sorts a request by frame, lock and type, and puts what remains to the host's decision. Two marks
 * carry state between calls: loadDocument announces the view's own navigation, and noteUserInput
 * starts a clock that takeUserInput uses up. A window wanted by an open page becomes a
 * WindowCatcher, which holds a copy of the decision.
 */
#include "screens/thread/VTWebPage.h"

#include "screens/thread/ReaderPagePool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <utility>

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
        // deleteLater() takes effect only back in the event loop, so further requests can still
        // arrive; mDone keeps them from the decision.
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
    // The copied decision can refer to the opener's view, so it is called only while the opener
    // exists.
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

void VTWebPage::setLocked(bool locked)
{
    mLocked = locked;
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, !locked);
}

void VTWebPage::loadDocument(const QString &html, const QUrl &baseURL)
{
    // Set first, because setHtml() raises the navigation that looks for this mark.
    mDocumentExpected = true;
    setHtml(html, baseURL);
}

void VTWebPage::noteUserInput()
{
    mUserInput.start();
}

bool VTWebPage::takeUserInput()
{
    const bool recent = mUserInput.isValid() && mUserInput.elapsed() <= kUserInputMs;
    // Spent even when it came too late, so an old click is not kept for a later link.
    mUserInput.invalidate();
    return recent;
}

bool VTWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (!isMainFrame)
        return false;
    if (mLocked) {
        // The view's own document.
        if (type == NavigationTypeTyped && std::exchange(mDocumentExpected, false))
            return true;
        if (type != NavigationTypeLinkClicked || !takeUserInput())
            return false;
        return mDecision ? mDecision(url, ReaderNavigationType::LinkClicked) : false;
    }
    if (!mDecision)
        return true;
    // Types other than a followed link, such as forms and reloads, reach the decision as Other.
    const ReaderNavigationType kind =
        type == NavigationTypeLinkClicked ? ReaderNavigationType::LinkClicked : ReaderNavigationType::Other;
    return mDecision(url, kind);
}

QWebEnginePage *VTWebPage::createWindow(WebWindowType)
{
    if (mLocked)
        return nullptr;
    // The catcher belongs to nobody: it deletes itself after its first
    // navigation, and the profile outlives it.
    return new WindowCatcher(profile(), this, mDecision);
}
