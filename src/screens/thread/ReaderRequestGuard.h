#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>

// Keeps a web engine's pages off this machine and the local network, by the
// address a request is for (ContentAddress), not by the way it goes (a proxy
// on this machine is fine). A name that a resolver maps to a local address
// is not looked up here.
//
// The reader's rule (PublicOnly): every request of a reader's page for a
// local or private address is blocked.
//
// The in-app browser's rule (NoCloserThanThePage), as browsers' private
// network access rules: a page may not reach an address closer than its own
// (a public page nothing private or local, a page of the local network
// nothing on this machine). The user's own navigations of the main frame go
// anywhere: an address opened by the browser itself, going back, forward or
// reloading, and a link the user has just clicked (userClicked). Other
// navigations a page starts (script, a form, a refresh) follow the page's
// rule.
class ReaderRequestGuard : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    enum class Rule {
        PublicOnly,
        NoCloserThanThePage,
    };

    explicit ReaderRequestGuard(QObject *parent = nullptr, Rule rule = Rule::PublicOnly);

    // Whether the user has just clicked in the page (the browser's rule).
    void setUserClicked(std::function<bool()> clicked) { mUserClicked = std::move(clicked); }

    static bool isLocalTarget(const QUrl &url);
    // The browser's rule for a request a page at `page` makes for `target`.
    static bool pageMayReach(const QUrl &page, const QUrl &target);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    Rule mRule;
    std::function<bool()> mUserClicked;
};
