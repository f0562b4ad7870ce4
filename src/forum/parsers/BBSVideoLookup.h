#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

// The video sites whose embedded players the post-body rewriting
// understands, and the play-information look-ups it makes on some of them.
//
// Every host is configuration: the defaults below name hosts under
// video.example, and the user-defaults key "VideoSites" (a dictionary keyed
// by the field names of Sites) overrides any of them.
//
// A look-up is a plain GET with a time-out (10 s unless set), made only to an
// http(s) address whose host is exactly one of the configured look-up hosts,
// and never following a redirect elsewhere. It runs on the calling thread's
// network manager and waits in a local event loop that leaves out user input,
// so a parse on the interface thread keeps it painting and is bounded by the
// time-out.
class BBSVideoLookup
{
public:
    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr const char *kSettingsKey = "VideoSites";

    struct Sites
    {
        // First site: the word in its players' addresses, its domain (in
        // player parameters), the player host serving play lists, the embed
        // host of its frames.
        QString firstName;
        QString firstDomain;
        QString firstPlayerHost;
        QString firstEmbedHost;
        // Its play-list interface.
        QString firstApiHost;
        // Second site: its sharing player host, its play-list interface and
        // the host of its play lists.
        QString secondSharePlayerHost;
        QString secondApiHost;
        QString secondPlayListHost;
        // Third site: its word, item-information interface, application key
        // and play-list host.
        QString thirdName;
        QString thirdApiHost;
        QString thirdAppKey;
        QString thirdM3u8Host;
        // Fourth site: its domain, the player host of its embeds and its
        // play-list host.
        QString fourthDomain;
        QString fourthPlayerHost;
        QString fourthPlayListHost;
        // Fifth site: its domain, its play-address interface and its API host.
        QString fifthDomain;
        QString fifthPlayHost;
        QString fifthApiHost;
        // Sixth site: its domain and its player-data interface.
        QString sixthDomain;
        QString sixthDataHost;
        // Seventh site: its video host and its address interface.
        QString seventhVideoHost;
        QString seventhApiHost;
    };

    // The defaults overridden by user defaults.
    BBSVideoLookup();
    explicit BBSVideoLookup(const Sites &sites);
    virtual ~BBSVideoLookup();

    // The process's configuration, made on first use.
    static std::shared_ptr<BBSVideoLookup> shared();
    // Replaces it (null: made again from the settings on next use).
    static void setShared(std::shared_ptr<BBSVideoLookup> lookup);

    static Sites defaultSites();
    // The defaults with the "VideoSites" settings applied.
    static Sites configuredSites();

    const Sites &sites() const { return mSites; }
    int timeoutMs() const { return mTimeoutMs; }
    void setTimeoutMs(int ms) { mTimeoutMs = ms; }

    // Whether a look-up may go to the address.
    bool isLookupAddress(const QUrl &url) const;
    // The body of the answer (whatever its status); null for a refused
    // address, a transport error or a time-out (the look-up's own, or
    // `timeoutMs` when that is shorter and not negative).
    QByteArray fetch(const QUrl &url) const { return fetch(url, mTimeoutMs); }
    virtual QByteArray fetch(const QUrl &url, int timeoutMs) const;

private:
    Sites mSites;
    int mTimeoutMs = kDefaultTimeoutMs;
};
