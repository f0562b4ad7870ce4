#include "foundation/net/CookieDomain.h"

#include <QHostAddress>

#include <libpsl.h>

namespace CookieDomain {
namespace {

// The list is read once; libpsl's look-ups do not change it, so every
// thread may share it.
const psl_ctx_t *publicSuffixes()
{
    static const psl_ctx_t *const list = [] {
        // The system's data file when it is newer than the built-in list.
        const psl_ctx_t *latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

// The name as libpsl compares it: lower case, IDNs in their ASCII form.
QByteArray asciiName(QString name)
{
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed().toLower();
    if (name.isEmpty())
        return QByteArray();
    const QByteArray ace = QUrl::toAce(name);
    return ace.isEmpty() ? name.toUtf8() : ace.toLower();
}

bool isWebScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool isAddress(const QString &name)
{
    return !QHostAddress(name).isNull();
}

} // namespace

bool fitsHost(const QString &domain, const QString &host)
{
    const QByteArray d = asciiName(domain);
    const QByteArray h = asciiName(host);
    if (d.isEmpty() || h.isEmpty())
        return false;
    if (d == h)
        return true;
    // Without its leading dot, the domain of a host-only cookie: that host
    // alone.
    if (!domain.trimmed().startsWith(QLatin1Char('.')))
        return false;
    const psl_ctx_t *list = publicSuffixes();
    // Without a list no parent domain can be told from a public suffix.
    if (!list || isAddress(QString::fromLatin1(h)))
        return false;
    return psl_is_cookie_domain_acceptable(list, h.constData(), d.constData()) != 0;
}

bool isPublicSuffix(const QString &domain)
{
    const QByteArray d = asciiName(domain);
    if (d.isEmpty())
        return true;
    const psl_ctx_t *list = publicSuffixes();
    return !list || psl_is_public_suffix2(list, d.constData(), PSL_TYPE_ANY) != 0;
}

QNetworkCookie keptForm(const QNetworkCookie &cookie, const QUrl &url)
{
    QNetworkCookie kept = cookie;
    const QString domain = cookie.domain();
    if (domain.isEmpty())
        kept.setDomain(url.host());
    else if (!domain.startsWith(QLatin1Char('.')) && !isAddress(domain))
        kept.setDomain(QLatin1Char('.') + domain);
    return kept;
}

bool acceptableFrom(const QNetworkCookie &cookie, const QUrl &url)
{
    if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty())
        return false;
    return fitsHost(keptForm(cookie, url).domain(), url.host());
}

QList<QNetworkCookie> acceptedFrom(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    QList<QNetworkCookie> accepted;
    for (const QNetworkCookie &cookie : cookies) {
        if (acceptableFrom(cookie, url))
            accepted.append(cookie);
    }
    return accepted;
}

} // namespace CookieDomain
