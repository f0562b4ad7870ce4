#pragma once

#include "screens/thread/ReaderLinkHandler.h"

#include <QUrl>
#include <QWebEnginePage>
#include <functional>

class QWebEngineProfile;

// The reader's page on the web engine. Every navigation is put to the
// host's decision; a page that asks for a new window (a target=_blank link,
// window.open) gets a throw-away page whose first navigation is handed to
// the same decision as a new-window navigation, and is then dropped, so that
// no window ever opens. Navigations of sub-frames are refused.
class VTWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using Decision = std::function<bool(const QUrl &url, ReaderNavigationType type)>;

    VTWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~VTWebPage() override;

    // The off-the-record profile every reader page shares: nothing of it is
    // written to disk.
    static QWebEngineProfile *readerProfile();

    void setDecision(Decision decision) { mDecision = std::move(decision); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    Decision mDecision;
};
