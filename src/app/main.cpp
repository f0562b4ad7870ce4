// The application's one entry point.
#include <QApplication>
#include <memory>

#include "app/MainInterface.h"
#include "forum/session/BBSCookieStorage.h"
#include "forum/session/BBSUser.h"
#include "forum/ui/BBSSimulate.h"
#include "forum/ui/VTAscView.h"
#include "forum/ui/WebViewUserAgent.h"
#include "platform/AlertPresenter.h"
#include "platform/Analytics.h"
#include "platform/AppFont.h"
#include "platform/CredentialStore.h"
#include "platform/Delayed.h"
#include "platform/NetworkProxy.h"
#include "platform/TerminationSignals.h"
#include "platform/XdgMailComposer.h"
#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/Window.h"
#include "screens/thread/ThreadViewController.h"
#include "shell/AppDelegate.h"
#include "shell/ApplicationLifecycle.h"

namespace {

constexpr int kReaderPageDelayMs = 2000;

} // namespace

int main(int argc, char **argv)
{
    // The proxy reaches the web engine through its command-line flags, so it
    // is applied before anything of the engine starts.
    platform::NetworkProxy::applyFromEnvironment();

    QApplication app(argc, argv);
    // Han text in its mainland forms, whatever the desktop's language.
    platform::AppFont::preferSimplifiedChinese();
    // Ctrl+C in a terminal, a log-out or `kill` end the program the way
    // closing its window does: through quit, with what it keeps saved.
    platform::TerminationSignals termination;
    QObject::connect(&termination, &platform::TerminationSignals::terminationRequested, &app,
                     [] { QCoreApplication::quit(); });
    QApplication::setApplicationName(QStringLiteral("dravik"));
    QApplication::setOrganizationName(QStringLiteral("dravik"));
    QApplication::setApplicationDisplayName(QStringLiteral("岚舟书简"));
    QApplication::setApplicationVersion(QStringLiteral(DRAVIK_VERSION));
    platform::AlertPresenter::setShared(std::make_shared<platform::QtAlertPresenter>());
    // Mail goes to the desktop's mail client.
    platform::MailComposer::setShared(std::make_shared<platform::XdgMailComposer>());
    // One cookie store for every request and web view; the account's verify
    // codes and hidden visits use the widget and web-engine implementations.
    BBSCookieStorage::install();
    VTAscView::installAsVerifyPanel();
    BBSSimulate::install();
    // Without a keyring a login still works, for this run; the reader is told
    // once, when a login first needs the store.
    platform::CredentialStore::setUnavailableNotice([] {
        QMetaObject::invokeMethod(
            qApp, [] { BBSUser::showStatusBarMessage(QStringLiteral("系统钥匙环没有应答：密码只保留到本次退出。")); },
            Qt::QueuedConnection);
    });
    WebViewUserAgent::install();

    int result = 0;
    {
        MainInterface interface;
        AppDelegate *delegate = interface.delegate();
        VTAscView::setHostProvider([delegate]() -> QWidget * { return delegate->window(); });
        ApplicationLifecycle lifecycle(interface.delegate());
        lifecycle.launch();
        // The first thread opened finds its page ready, made once the launch
        // has had the processor for a while.
        platform::Delayed::after(&app, kReaderPageDelayMs, [] { ThreadViewController::prepareReaderPage(); });
        result = app.exec();
    }
    // Writes the analytics hits still queued.
    platform::Analytics::setShared(nullptr);
    return result;
}
