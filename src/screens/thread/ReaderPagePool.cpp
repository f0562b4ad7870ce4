#include "screens/thread/ReaderPagePool.h"

#include "forum/ui/WebViewUserAgent.h"
#include "screens/thread/ReaderRequestGuard.h"
#include "screens/thread/VTWebView.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

ReaderPagePool *ReaderPagePool::shared()
{
    static QPointer<ReaderPagePool> pool;
    if (!pool)
        pool = new ReaderPagePool();
    return pool;
}

ReaderPagePool::ReaderPagePool() : QObject(QCoreApplication::instance())
{
    // No storage name: off the record, nothing written to disk.
    mProfile = new QWebEngineProfile(this);
    mProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    mProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Nothing of a page reaches this machine or the local network.
    mProfile->setUrlRequestInterceptor(new ReaderRequestGuard(mProfile));
    // A web view must go before the application starts to: the spare goes
    // when the event loop ends, and no view is kept after that.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        mClosing = true;
        clear();
    });
}

QWebEngineProfile *ReaderPagePool::profile() const
{
    WebViewUserAgent::apply(mProfile);
    return mProfile;
}

ReaderPagePool::~ReaderPagePool()
{
    // The spare's page goes before the profile it lives on.
    clear();
}

VTWebView *ReaderPagePool::take(const Template &page)
{
    if (!mSpare || !page.isValid() || !(page == mSpareTemplate))
        return nullptr;
    VTWebView *view = mSpare;
    mSpare.clear();
    mSpareTemplate = {};
    return view;
}

void ReaderPagePool::prepare(const Template &page)
{
    if (mClosing || !page.isValid() || (mSpare && page == mSpareTemplate))
        return;
    keep(new VTWebView(), page);
}

void ReaderPagePool::recycle(VTWebView *view, const Template &page)
{
    if (!view)
        return;
    if (mClosing || !page.isValid() || (mSpare && page == mSpareTemplate)) {
        delete view;
        return;
    }
    keep(view, page);
}

void ReaderPagePool::keep(VTWebView *view, const Template &page)
{
    if (view != mSpare)
        clear();
    view->setParent(nullptr);
    view->hide();
    view->resetForReuse();
    view->loadHTMLString(page.html, page.baseURL);
    mSpare = view;
    mSpareTemplate = page;
}

bool ReaderPagePool::isSpareReady() const
{
    return mSpare && mSpare->isDocumentLoaded();
}

void ReaderPagePool::clear()
{
    delete mSpare.data();
    mSpare.clear();
    mSpareTemplate = {};
}
