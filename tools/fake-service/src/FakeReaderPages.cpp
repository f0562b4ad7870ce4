/*
 * Serves pages that make a client's behaviour visible: one reflects the headers it sent, one links
 * to hosts inside and outside the forum, and a picture route succeeds or fails according to the
 * file name. Following a link from the second page leads to the first, which then shows the
 * cookies and Referer sent to that host. The handlers keep no state; install binds the pictures
 * and the delay into the picture route.
 */
#include "FakeReaderPages.h"

#include "FakeService.h"

namespace {

QString escaped(const QByteArray &value)
{
    return QString::fromUtf8(value).toHtmlEscaped();
}

} // namespace

QString FakeReaderPages::pictureURL(const QString &name)
{
    return QStringLiteral("http://") + QLatin1String(kPictureHost) + QStringLiteral("/reader/") + name;
}

FakeResponse FakeReaderPages::echo(const FakeRequest &request)
{
    // Header values are escaped, so markup in them appears as text. A header that was not sent
    // leaves its element empty.
    const QString html = QStringLiteral("<html><head><title>echo %1</title></head><body>"
                                        "<p id=\"host\">%1</p>"
                                        "<p id=\"cookie\">%2</p>"
                                        "<p id=\"referer\">%3</p>"
                                        "<p id=\"agent\">%4</p>"
                                        "</body></html>")
                             .arg(request.host().toHtmlEscaped(), escaped(request.header("Cookie")),
                                  escaped(request.header("Referer")), escaped(request.header("User-Agent")));
    return FakeResponse::html(html, "utf-8");
}

FakeResponse FakeReaderPages::links(const FakeRequest &)
{
    QString html = QStringLiteral("<html><head><title>links</title></head><body>");
    for (const char *host : {"bbs.dravik.example", kLookalikeHost, kOutsideHost}) {
        html += QStringLiteral("<p><a id=\"%1\" href=\"http://%1/echo\">%1</a></p>").arg(QLatin1String(host));
    }
    html += QStringLiteral("</body></html>");
    return FakeResponse::html(html, "utf-8");
}

FakeResponse FakeReaderPages::picture(const FakeRequest &request, const QHash<QString, QByteArray> &pictures,
                                      int slowMs)
{
    const QString name = request.captures().value(0);
    const QByteArray referer = request.header("Referer");
    // Checked before the name, so even "missing.png" answers 403 without a forum Referer. The
    // final slash matters: the look-alike host begins with the forum's name but continues with a
    // dot.
    if (!referer.startsWith("http://bbs.dravik.example/"))
        return FakeResponse(403, "pictures are served to the forum's pages only\n", "text/plain");
    // The source for the slow and truncated pictures. Without an "ok.png" entry it is empty, and
    // so are their bodies.
    const QByteArray ok = pictures.value(QStringLiteral("ok.png"));
    // The special names are tried before the given pictures, so an entry with such a name in the
    // hash is not served.
    if (name == QLatin1String("missing.png"))
        return FakeResponse(404, "<html><body>no such picture</body></html>", "text/html");
    if (name == QLatin1String("slow.png"))
        return FakeResponse::bytes(ok, "image/png").withDelay(slowMs);
    // Half is rounded down: a picture of 101 bytes is cut after 50.
    if (name == QLatin1String("truncated.png"))
        return FakeResponse::bytes(ok, "image/png").withResetAfter(ok.size() / 2);
    if (name == QLatin1String("notimage.png"))
        return FakeResponse::bytes("this is not a picture at all\n", "image/png");
    const auto it = pictures.constFind(name);
    if (it == pictures.constEnd())
        return FakeResponse(404, "<html><body>no such picture</body></html>", "text/html");
    const QByteArray type = name.endsWith(QLatin1String(".jpg")) ? "image/jpeg" : "image/png";
    return FakeResponse::bytes(*it, type);
}

void FakeReaderPages::install(FakeService &service, const QHash<QString, QByteArray> &pictures, int slowMs)
{
    service.route("GET", QString(), QStringLiteral("/echo"))->handle([](const FakeRequest &r) { return echo(r); });
    service.route("GET", QString(), QStringLiteral("/links.html"))->handle([](const FakeRequest &r) { return links(r); });
    // The lambda captures the pictures by value, as it outlives this call and the caller's hash
    // may be gone by the time a request arrives.
    service.route("GET", QString::fromLatin1(kPictureHost), QStringLiteral("/reader/(.+)"), FakeRoute::Regex)
        ->handle([pictures, slowMs](const FakeRequest &r) { return picture(r, pictures, slowMs); });
}
