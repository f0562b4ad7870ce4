#pragma once

#include <QNetworkRequest>
#include <QString>
#include <array>
#include <functional>

// The request class of the system's page requests, and the owner of its user
// agents: the desktop-browser agent (drawn once per process), the web view's
// own agent, and the desktop-agent override.
//
// While the override is on, a User-Agent header set on a VTMutableURLRequest
// through setValue() carries the desktop agent whatever value was given, and
// the agent registered for web views ("UserAgent") is the desktop agent. Web
// views read that value (and isUserAgentOverwrite()) for their profile when
// they are made (WebViewUserAgent::apply); nothing process-wide is switched
// behind their back. The web-view layer installs the source of the web
// view's own agent at launch (WebViewUserAgent::install).
//
// Class-level state belongs to the main thread.
class VTMutableURLRequest : public QNetworkRequest
{
public:
    VTMutableURLRequest() = default;
    explicit VTMutableURLRequest(const QUrl &url) : QNetworkRequest(url) {}

    // The desktop-browser agent, made on first use and the same for the rest
    // of the process.
    static QString PCUserAgent();
    // The agent PCUserAgent() makes from its five random numbers.
    static QString formatPCUserAgent(const std::array<quint32, 5> &random);

    // The web view's own agent: held in memory, else the stored
    // "DBS_BBUSERAGEENT", else asked once per process of the web-view layer's
    // source (stored when it answers). Null when none can be had.
    static QString defaultUserAgent();
    // Installed by the web-view layer: answers the agent its web views send
    // without the override. Without a source there is no web view agent.
    static void setWebViewUserAgentSource(std::function<QString()> source);

    // Registers `agent` (the desktop agent when null) as "UserAgent".
    static void SetUserAgent(const QString &agent = QString());
    // Registers the web view's own agent as "UserAgent", when there is one.
    static void ResetApplicationUserAgent();
    // The agent registered for web views; null when none was registered.
    static QString registeredUserAgent();

    // One flag for the process, not a count: one switch-off undoes any
    // number of switch-ons.
    static void setupUserAgentOverwrite();
    static void unSetupUserAgentOverwrite();
    static bool isUserAgentOverwrite();

    // Sets a header field (names compare without case). While the override
    // is on, this runs newSetValue().
    void setValue(const QString &value, const QString &field);
    // The override's setter: a "User-Agent" field (in any case) gets the
    // desktop agent; other fields pass unchanged.
    void newSetValue(const QString &value, const QString &field);
    // The field's value; null when the field is not set.
    QString valueForHTTPHeaderField(const QString &field) const;

    // For tests: forgets the held web view agent and the once-per-process
    // attempt, so the next defaultUserAgent() starts over.
    static void resetWebViewUserAgentForTesting();

private:
    void plainSetValue(const QString &value, const QString &field);
};
