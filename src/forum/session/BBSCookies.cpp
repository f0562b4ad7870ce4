/*
 * Keeps an ordered list of cookies under a lock, merges new ones into it, and turns it into
 * property maps and back for archiving. Cookies enter either by the merge or by a plain append;
 * loading an archive uses the append, so the unexpired cookies return in their stored order. The
 * static helpers do not take the jar's lock, so the merge can call them while holding it. The
 * mutex is not recursive: a locking method called at that point would deadlock. Methods made of
 * several locking calls work on a copied list between them.
 */
#include "forum/session/BBSCookies.h"

#include "forum/session/BBSCookieStorage.h"
#include "foundation/NSCoderArray.h"
#include "platform/Clock.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QUrl>

namespace {

// Written by encodeWithCoder() and read by the archive constructor; with a changed key, archives
// already written would load as an empty jar.
const QString kArchiveKey = QStringLiteral("_mCookies");
const QString kDeletedValue = QStringLiteral("deleted");

// Value and expiry play no part. The comparison is exact, so ".site.test" and "site.test" are two
// different cookies, and so are an empty path and "/".
bool sameKey(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.domain() == b.domain() && a.path() == b.path() && a.name() == b.name();
}

// For display only: the decoded bytes are read as UTF-8, so a value in another charset comes out
// garbled.
QString decodedPercent(const QByteArray &bytes)
{
    return QUrl::fromPercentEncoding(bytes);
}

QString descriptionOf(const QVariant &value)
{
    return value.isValid() ? value.toString() : QStringLiteral("(null)");
}

} // namespace

BBSCookies::BBSCookies() = default;

BBSCookies::BBSCookies(const QVariantMap &coder)
{
    // A missing array becomes an invalid QVariant, which loadZPCookies() rejects by its type after
    // emptying the jar.
    const std::optional<QVariantList> list = NSCoderArray::decodeArrayForKey(coder, kArchiveKey);
    loadZPCookies(list ? QVariant(*list) : QVariant());
}

BBSCookies::~BBSCookies() = default;

bool BBSCookies::isEqual(const QNetworkCookie *held, const QNetworkCookie *incoming, int *isOld)
{
    // Set first, so that each early return of false below leaves -1 behind.
    if (isOld)
        *isOld = -1;
    // Tests identity before any field is read. Two null pointers do not count as a match and fall
    // through to false.
    if (held && held == incoming) {
        if (isOld)
            *isOld = 0;
        return true;
    }
    if (!held || !incoming || !sameKey(*held, *incoming))
        return false;
    // Held 10:00 against incoming 12:00 gives 1, and the merge replaces the held cookie; 12:00
    // against 10:00 gives 2, and it stays. When either side has no expiry the answer is also 1, so
    // an incoming session cookie replaces a held one whatever its date.
    if (isOld) {
        const QDateTime a = held->expirationDate();
        const QDateTime b = incoming->expirationDate();
        if (a.isValid() && b.isValid())
            *isOld = a == b ? 0 : (a > b ? 2 : 1);
        else
            *isOld = 1;
    }
    return true;
}

bool BBSCookies::cookieExpiresDate(const QNetworkCookie &cookie)
{
    const QDateTime expires = cookie.expirationDate();
    // A session cookie has no valid date and so does not expire here; an expiry exactly equal to
    // now does not count as past either.
    return expires.isValid() && expires < platform::Clock::now();
}

// The merge rule, for each incoming cookie in order:
//  - a value of exactly "deleted" removes every held cookie of the same
//    domain, path and name and is never stored itself;
//  - a cookie that arrives expired is ignored;
//  - at the first held match, a held cookie with the same expiry or a later
//    one stays (the incoming one is dropped); otherwise the held one goes and
//    the incoming one is appended;
//  - without a match the cookie is appended.
void BBSCookies::addSessionCookies(const QList<QNetworkCookie> &cookies)
{
    if (cookies.isEmpty())
        return;
    QMutexLocker locker(&mLocker);
    for (const QNetworkCookie &incoming : cookies) {
        // Compared byte for byte, so "Deleted" is an ordinary value. The flag is worked out before
        // the expiry test because a deletion may well carry a past date and must still take
        // effect.
        const bool deletion = incoming.value() == kDeletedValue.toLatin1();
        if (!deletion && cookieExpiresDate(incoming))
            continue;
        bool matched = false;
        // The index has no step in the loop header: after a removal the next cookie slides into
        // position i and has to be looked at there.
        for (qsizetype i = 0; i < mCookies.size();) {
            int age = -1;
            if (!isEqual(&mCookies.at(i), &incoming, &age)) {
                ++i;
                continue;
            }
            matched = true;
            if (deletion) {
                mCookies.removeAt(i);
                mCookiesChanged = true;
                // Goes on searching, since addObject() can have put several cookies with the same
                // key into the list.
                continue;
            }
            // With 0 or 2 the held cookie stays and keeps its position. So a new value with an
            // unchanged expiry does not get in: modifyCookie() removes the held cookie first for
            // this reason.
            if (age == 1) {
                mCookies.removeAt(i);
                mCookies.append(incoming);
                mCookiesChanged = true;
            }
            // Only the first match decides. Going on would also reach the cookie just appended and
            // compare it with itself.
            break;
        }
        // A deletion that found nothing leaves no trace in the list.
        if (!matched && !deletion)
            mCookies.append(incoming);
    }
}

void BBSCookies::addSessionCookie(const QNetworkCookie &cookie)
{
    addSessionCookies({cookie});
}

void BBSCookies::removeSessionCookies(const QList<QNetworkCookie> &cookies)
{
    if (cookies.isEmpty())
        return;
    QMutexLocker locker(&mLocker);
    for (const QNetworkCookie &cookie : cookies) {
        // Each given cookie removes at most one held cookie, so giving the same cookie twice
        // removes two held duplicates.
        for (qsizetype i = 0; i < mCookies.size(); ++i) {
            if (sameKey(mCookies.at(i), cookie)) {
                mCookies.removeAt(i);
                mCookiesChanged = true;
                break;
            }
        }
    }
}

void BBSCookies::removeSessionCookie(const QNetworkCookie &cookie)
{
    removeSessionCookies({cookie});
}

std::optional<QList<QNetworkCookie>> BBSCookies::sessionCookies() const
{
    QMutexLocker locker(&mLocker);
    if (mCookies.isEmpty())
        return std::nullopt;
    // The caller gets its own list; later changes to the jar do not reach it.
    return mCookies;
}

QList<QNetworkCookie> BBSCookies::cookies() const
{
    QMutexLocker locker(&mLocker);
    return mCookies;
}

std::optional<QNetworkCookie> BBSCookies::cookieForName(const QString &name) const
{
    if (name.isNull())
        return std::nullopt;
    // Cookie names are bytes, so the text is converted once, before the lock is taken. Domain and
    // path are not looked at: if two domains use the name, the one earlier in the list is
    // returned.
    const QByteArray key = name.toUtf8();
    QMutexLocker locker(&mLocker);
    for (const QNetworkCookie &cookie : mCookies) {
        if (cookie.name() == key)
            return cookie;
    }
    return std::nullopt;
}

qsizetype BBSCookies::count() const
{
    QMutexLocker locker(&mLocker);
    return mCookies.size();
}

// Marks the jar as changed even when it was already empty.
void BBSCookies::removeAllObjects()
{
    QMutexLocker locker(&mLocker);
    mCookies.clear();
    mCookiesChanged = true;
}

// No key, expiry or "deleted" check happens here, so a second cookie with the same key can enter
// the list.
void BBSCookies::addObject(const QNetworkCookie &cookie)
{
    QMutexLocker locker(&mLocker);
    mCookies.append(cookie);
    mCookiesChanged = true;
}

void BBSCookies::updateCookies(const BBSCookies &other)
{
    // Without this, updating a jar from itself would leave it empty for a moment to other threads
    // while it is rebuilt.
    if (&other == this)
        return;
    // The copy is taken and the other jar's lock released before this jar's lock is needed. The
    // two are not held together, so two jars updating from each other cannot deadlock. The merge
    // then leaves out expired cookies and those valued "deleted".
    const QList<QNetworkCookie> theirs = other.cookies();
    removeAllObjects();
    addSessionCookies(theirs);
}

void BBSCookies::clearExpiresCookie()
{
    // Collected first and removed afterwards, because removeSessionCookies() takes the lock
    // itself.
    QList<QNetworkCookie> expired;
    for (const QNetworkCookie &cookie : cookies()) {
        if (cookieExpiresDate(cookie))
            expired.append(cookie);
    }
    removeSessionCookies(expired);
}

QVariantMap BBSCookies::cookieProperties(const QNetworkCookie &cookie)
{
    QVariantMap map;
    map.insert(QStringLiteral("Name"), QString::fromUtf8(cookie.name()));
    // The value's bytes as they came: a value in another charset (GBK)
    // would not survive a trip through text.
    map.insert(QStringLiteral("Value"), cookie.value());
    map.insert(QStringLiteral("Domain"), cookie.domain());
    // The domain is in its kept form (see CookieDomain): without a leading
    // dot, the cookie is its host's alone. Said here too, so that a reader
    // tells this form from that of earlier archives.
    map.insert(QStringLiteral("HostOnly"), !cookie.domain().startsWith(QLatin1Char('.')));
    map.insert(QStringLiteral("Path"), cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
    // Left out for a session cookie; the missing entry is what makes it one again when read back.
    // UTC keeps the moment independent of the local time zone.
    if (cookie.expirationDate().isValid())
        map.insert(QStringLiteral("Expires"), cookie.expirationDate().toUTC());
    map.insert(QStringLiteral("Secure"), cookie.isSecure());
    map.insert(QStringLiteral("HttpOnly"), cookie.isHttpOnly());
    // "Discard" and "Version" are for other readers of the map: cookieWithProperties() does not
    // look at them.
    map.insert(QStringLiteral("Discard"), cookie.isSessionCookie());
    map.insert(QStringLiteral("SameSite"), int(cookie.sameSitePolicy()));
    map.insert(QStringLiteral("Version"), 0);
    return map;
}

std::optional<QNetworkCookie> BBSCookies::cookieWithProperties(const QVariantMap &properties)
{
    const QString name = properties.value(QStringLiteral("Name")).toString();
    const QVariant value = properties.value(QStringLiteral("Value"));
    const QString domain = properties.value(QStringLiteral("Domain")).toString();
    // Only a missing value is refused; an empty one is a legal cookie value and passes.
    if (name.isEmpty() || !value.isValid() || domain.isEmpty())
        return std::nullopt;
    // Archives of earlier versions hold the value as text.
    const QByteArray bytes =
        value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    QNetworkCookie cookie(name.toUtf8(), bytes);
    // Without "HostOnly" (an earlier archive, a script's cookie) the domain
    // is as a Domain attribute gave it, which names a domain even without
    // its leading dot.
    const bool keptForm = properties.contains(QStringLiteral("HostOnly"));
    // An IP address has no subdomains, so it must not get a leading dot. Without "HostOnly",
    // "site.test" becomes ".site.test" while a numeric address stays as it is; with "HostOnly"
    // present, whether true or false, the domain is taken unchanged.
    const bool address = !QHostAddress(domain).isNull();
    cookie.setDomain(keptForm || address || domain.startsWith(QLatin1Char('.')) ? domain : QLatin1Char('.') + domain);
    const QString path = properties.value(QStringLiteral("Path")).toString();
    cookie.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    const QVariant expires = properties.value(QStringLiteral("Expires"));
    if (expires.isValid()) {
        const QDateTime date = expires.toDateTime();
        // An expiry that cannot be read as a date leaves a session cookie instead of rejecting the
        // whole map.
        if (date.isValid())
            cookie.setExpirationDate(date);
    }
    cookie.setSecure(properties.value(QStringLiteral("Secure")).toBool());
    cookie.setHttpOnly(properties.value(QStringLiteral("HttpOnly")).toBool());
    const QVariant sameSite = properties.value(QStringLiteral("SameSite"));
    if (sameSite.isValid())
        cookie.setSameSitePolicy(QNetworkCookie::SameSite(sameSite.toInt()));
    return cookie;
}

QVariantList BBSCookies::getZPCookies() const
{
    QVariantList list;
    for (const QNetworkCookie &cookie : cookies())
        list.append(cookieProperties(cookie));
    return list;
}

void BBSCookies::loadZPCookies(const QVariant &list)
{
    // Runs before the type check, so a value that is not a list still leaves the jar empty.
    removeAllObjects();
    if (list.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant &entry : list.toList()) {
        // An entry of another type, or a map that makes no cookie, is skipped without stopping the
        // rest.
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const std::optional<QNetworkCookie> cookie = cookieWithProperties(entry.toMap());
        if (cookie && !cookieExpiresDate(*cookie))
            addObject(*cookie);
    }
}

void BBSCookies::encodeWithCoder(QVariantMap &coder) const
{
    NSCoderArray::encodeArray(coder, getZPCookies(), kArchiveKey);
}

QNetworkCookie BBSCookies::cloneCookieFrom(const QNetworkCookie &cookie, const QDateTime &expiresDate)
{
    QNetworkCookie clone = cookie;
    // An invalid date clears the expiry, which turns the copy into a session cookie.
    clone.setExpirationDate(expiresDate.isValid() ? expiresDate : QDateTime());
    return clone;
}

void BBSCookies::modifyCookie(const QString &name, const QDateTime &expiresDate)
{
    if (name.isEmpty() || !expiresDate.isValid())
        return;
    const std::optional<QNetworkCookie> held = cookieForName(name);
    if (!held)
        return;
    // The removal has to come first. With a held expiry of 12:00 and a new one of 11:00, the merge
    // alone would keep the held cookie. A date already past removes the cookie for good, as the
    // merge then ignores the expired clone.
    removeSessionCookie(*held);
    addSessionCookie(cloneCookieFrom(*held, expiresDate));
}

std::optional<QList<QNetworkCookie>> BBSCookies::modifyCookieDomain(const QList<QNetworkCookie> &cookies,
                                                                    const QString &domain)
{
    if (domain.isNull())
        return std::nullopt;
    QList<QNetworkCookie> out;
    out.reserve(cookies.size());
    // Taken by value, so the caller's cookies keep their domain. The new domain is set as given,
    // with no leading dot added.
    for (QNetworkCookie cookie : cookies) {
        cookie.setDomain(domain);
        out.append(cookie);
    }
    return out;
}

std::optional<QList<QNetworkCookie>> BBSCookies::persistenceCookieAtURL(const QString &address)
{
    if (address.isNull())
        return std::nullopt;
    return BBSCookieStorage::sharedHTTPCookieStorage().cookiesForURL(QUrl(address));
}

void BBSCookies::clearPersistenceCookieAtUrl(const QString &address)
{
    const std::optional<QList<QNetworkCookie>> held = persistenceCookieAtURL(address);
    if (!held)
        return;
    auto &storage = BBSCookieStorage::sharedHTTPCookieStorage();
    // Reaches just the cookies that would be sent to this address: those for another path of the
    // host stay, and so do secure ones when the address is not https.
    for (const QNetworkCookie &cookie : *held)
        storage.deleteCookie(cookie);
}

void BBSCookies::loadPersistenceCookieAtURL(const QString &address)
{
    // The stored cookies go through the merge, so one held here with the same or a later expiry
    // wins over the stored one.
    if (const std::optional<QList<QNetworkCookie>> held = persistenceCookieAtURL(address))
        addSessionCookies(*held);
}

QString BBSCookies::cookieDescription(const QNetworkCookie &cookie)
{
    QString text = QStringLiteral("[NSHTTPCookie]\n");
    // Each line is formatted by itself and then appended, so a cookie value containing "%1" is not
    // taken for a placeholder by a later arg().
    text += QStringLiteral("  name            = %1\n").arg(decodedPercent(cookie.name()));
    text += QStringLiteral("  value           = %1\n").arg(decodedPercent(cookie.value()));
    text += QStringLiteral("  domain          = %1\n").arg(cookie.domain());
    text += QStringLiteral("  path            = %1\n").arg(cookie.path());
    text += QStringLiteral("  expiresDate     = %1\n")
                .arg(cookie.expirationDate().isValid() ? cookie.expirationDate().toString(Qt::ISODate)
                                                       : QStringLiteral("(null)"));
    text += QStringLiteral("  sessionOnly     = %1\n").arg(cookie.isSessionCookie() ? 1 : 0);
    text += QStringLiteral("  secure          = %1\n").arg(cookie.isSecure() ? 1 : 0);
    // These two lines are fixed text: an invalid QVariant prints as "(null)".
    text += QStringLiteral("  comment         = %1\n").arg(descriptionOf(QVariant()));
    text += QStringLiteral("  commentURL      = %1\n").arg(descriptionOf(QVariant()));
    text += QStringLiteral("  version         = %1\n").arg(0u);
    return text;
}

QString BBSCookies::description() const
{
    QString text = QStringLiteral("<BBSCookies: %1>").arg(quintptr(this), 0, 16);
    for (const QNetworkCookie &cookie : cookies())
        text += cookieDescription(cookie);
    return text;
}
