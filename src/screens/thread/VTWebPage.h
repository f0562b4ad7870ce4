#pragma once

#include "screens/thread/ReaderLinkHandler.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>

class QWebEngineProfile;

// A page on the web engine. Every navigation is put to the host's decision;
// navigations of sub-frames are refused.
//
// An open page (the in-app browser's) that asks for a new window (a
// target=_blank link, window.open) gets a throw-away page whose first
// navigation is handed to the same decision as a new-window navigation, and
// is then dropped, so that no window ever opens.
//
// A locked page (the reader's) holds text from the network and lets it act
// for nobody: no window opens at all; a document the view loads itself
// (loadDocument) goes in; a followed link reaches the decision only when the
// user has just clicked or pressed a key in the view (noteUserInput), once
// per input; every other navigation (script, a meta refresh, a form, a
// click that script made) is refused without asking.
class VTWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using Decision = std::function<bool(const QUrl &url, ReaderNavigationType type)>;
    // How long after the user's input a followed link counts as his.
    static constexpr int kUserInputMs = 1000;

    VTWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~VTWebPage() override;

    // The off-the-record profile every reader page shares: nothing of it is
    // written to disk, and no request of it reaches this machine or the
    // local network (ReaderRequestGuard).
    static QWebEngineProfile *readerProfile();

    void setDecision(Decision decision) { mDecision = std::move(decision); }
    bool isLocked() const { return mLocked; }
    void setLocked(bool locked);
    // A document of the view's own, as setHtml() loads it.
    void loadDocument(const QString &html, const QUrl &baseURL);
    // The user clicked or pressed a key in the view.
    void noteUserInput();
    void clearUserInput() { mUserInput.invalidate(); }
    // Whether the user clicked or pressed a key in the view within
    // kUserInputMs; nothing is taken.
    bool hasRecentUserInput() const { return mUserInput.isValid() && mUserInput.elapsed() <= kUserInputMs; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    bool takeUserInput();

    Decision mDecision;
    bool mLocked = false;
    bool mDocumentExpected = false;
    QElapsedTimer mUserInput;
};
