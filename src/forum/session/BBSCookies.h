#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <optional>

// The account's own cookie jar: an ordered list of cookies behind a lock,
// with a merge rule that decides, cookie by cookie, whether a cookie the
// service sends replaces, deletes or gives way to the one already held.
//
// Page and post requests send a jar's cookies explicitly; the jar never
// feeds the process-wide store by itself (see BBSCookieStorage for the three
// operations that reach it).
//
// Any thread may call any operation. Each operation holds the jar's lock for
// its own work only, so a sequence of operations is not atomic as a whole.
//
// A jar holds session secrets: never write its contents to a log.
class BBSCookies
{
public:
    BBSCookies();
    // A jar read from its archive (see encodeWithCoder()).
    explicit BBSCookies(const QVariantMap &coder);
    ~BBSCookies();
    BBSCookies(const BBSCookies &) = delete;
    BBSCookies &operator=(const BBSCookies &) = delete;

    // Merges the cookies in list order (see the merge rule in the .cpp).
    void addSessionCookies(const QList<QNetworkCookie> &cookies);
    void addSessionCookie(const QNetworkCookie &cookie);
    // For each given cookie, removes the first held one with the same
    // domain, path and name.
    void removeSessionCookies(const QList<QNetworkCookie> &cookies);
    void removeSessionCookie(const QNetworkCookie &cookie);

    // A copy of the held cookies; nullopt when the jar is empty.
    std::optional<QList<QNetworkCookie>> sessionCookies() const;
    // The held cookies, empty when none (for callers to whom nil and empty
    // are the same).
    QList<QNetworkCookie> cookies() const;
    // The first held cookie of exactly that name (case counts).
    std::optional<QNetworkCookie> cookieForName(const QString &name) const;
    bool isContainCookieName(const QString &name) const { return cookieForName(name).has_value(); }
    qsizetype count() const;

    void clear() { removeAllObjects(); }
    void removeAllObjects();
    // Appends without merging.
    void addObject(const QNetworkCookie &cookie);
    // Empties the jar, then merges the other jar's cookies into it.
    void updateCookies(const BBSCookies &other);

    // Whether the cookie has an expiry date earlier than now.
    static bool cookieExpiresDate(const QNetworkCookie &cookie);
    void clearExpiresCookie();

    // The held cookies as property maps: what the archive stores.
    QVariantList getZPCookies() const;
    // Empties the jar and appends each map that makes a cookie not yet
    // expired. Nothing more happens unless the value is a list.
    void loadZPCookies(const QVariant &list);

    // A copy of the cookie with the given expiry (an invalid date: none).
    static QNetworkCookie cloneCookieFrom(const QNetworkCookie &cookie, const QDateTime &expiresDate);
    // Replaces the first held cookie of that name by its clone with the new
    // expiry; nothing for an empty name or an invalid date.
    void modifyCookie(const QString &name, const QDateTime &expiresDate);
    // Copies of the cookies with their domain set to `domain`; nullopt when
    // the domain is null.
    static std::optional<QList<QNetworkCookie>> modifyCookieDomain(const QList<QNetworkCookie> &cookies,
                                                                   const QString &domain);

    // The process-wide store's cookies for an address; nullopt for a null one.
    static std::optional<QList<QNetworkCookie>> persistenceCookieAtURL(const QString &address);
    static void clearPersistenceCookieAtUrl(const QString &address);
    void loadPersistenceCookieAtURL(const QString &address);

    // A readable dump for debugging; it holds cookie values, so it is never
    // logged by the system itself.
    QString description() const;
    static QString cookieDescription(const QNetworkCookie &cookie);

    // Whether two cookies are the same (domain, path and name, compared as
    // written). `isOld`, when given, receives how the held cookie ages
    // against the new one: 0 same object or same expiry, 2 the held one
    // lives longer, 1 it expires earlier or either has no expiry, -1 no match.
    static bool isEqual(const QNetworkCookie *held, const QNetworkCookie *incoming, int *isOld);
    static bool isEqual(const QNetworkCookie *held, const QNetworkCookie *incoming)
    {
        return isEqual(held, incoming, nullptr);
    }

    // Property maps ("Name", "Value", "Domain", "HostOnly", "Path",
    // "Expires", "Secure", "HttpOnly", "Discard", "SameSite", "Version").
    // "Value" holds the value's bytes; a map whose "Value" is text (an older
    // archive, a script's cookie) gives its UTF-8 bytes. "Domain" is in the
    // kept form of CookieDomain, and "HostOnly" says so; a map without
    // "HostOnly" (an older archive, a script's cookie) has a domain as a
    // Domain attribute gives it, so a name without its leading dot is still
    // a domain and gets the dot.
    static QVariantMap cookieProperties(const QNetworkCookie &cookie);
    // nullopt when the map lacks a name, a value or a domain.
    static std::optional<QNetworkCookie> cookieWithProperties(const QVariantMap &properties);

    void encodeWithCoder(QVariantMap &coder) const;

    // Set by addObject(), removeAllObjects() and removals and replacements
    // inside the merge.
    bool cookiesChanged() const { return mCookiesChanged.load(); }

private:
    mutable QMutex mLocker;
    QList<QNetworkCookie> mCookies;
    std::atomic<bool> mCookiesChanged{false};
};
