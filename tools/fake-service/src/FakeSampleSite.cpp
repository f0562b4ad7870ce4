/*
 * Serves a folder of page files as web sites, one subfolder per host name. For each request
 * answer() picks a relative file name, from the host's manifest if a line fits and otherwise from
 * the path, then checks that it resolves inside the host folder and derives the content type from
 * the name. Manifest and pages are read anew each time, so an edit shows on the next request.
 * install() also adds the scripted sites to the same service.
 */
#include "FakeSampleSite.h"

#include "FakeSampleAccount.h"
#include "FakePostingSite.h"
#include "FakeSearchSite.h"

#include "FakeCharset.h"
#include "FakeReaderPages.h"
#include "FakeService.h"
#include "FakeWeatherSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {

// Each line holds a path with an optional query and then a file, as in "/list?page=2 list2.html";
// blank lines and lines starting with # are skipped.
const QString ManifestName = QStringLiteral("routes.txt");
// Marks a page that is stored as UTF-8 but sent as GBK, such as "list.gbk.html".
const QString GbkMarker = QStringLiteral(".gbk.");

FakeResponse notFound(const FakeRequest &request)
{
    return FakeResponse(404, "no sample page for " + request.url().toEncoded() + '\n', "text/plain");
}

// The manifest's file for the request: the line with the request's path
// whose query items the request all carries; of several, the one naming the
// most items, then the first.
QString fileFromManifest(const QString &hostFolder, const FakeRequest &request)
{
    QFile manifest(hostFolder + u'/' + ManifestName);
    if (!manifest.open(QIODevice::ReadOnly))
        return QString();
    QString best;
    // Below zero, so that a line without query items, which scores 0, can still win.
    qsizetype bestItems = -1;
    while (!manifest.atEnd()) {
        const QByteArray line = manifest.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Runs of spaces or tabs count as one separator, so columns may be aligned. A file name
        // with a space makes three parts, and its line is skipped.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() != 2)
            continue;
        // Parsing the line as a request splits and decodes its query just as the client's was. The
        // Host header is there only to complete the origin-form target.
        const FakeRequest entry("GET", parts[0], "HTTP/1.1", {{"Host", "sample"}}, QByteArray(), 0);
        if (entry.path() != request.path())
            continue;
        const QList<FakeRequest::Field> items = entry.queryItems();
        bool all = true;
        for (const FakeRequest::Field &item : items) {
            bool carried = false;
            // Values are compared as decoded bytes, so the same text in GBK and UTF-8 differs.
            // Items the line does not name are ignored.
            for (const FakeRequest::Field &sent : request.queryItems())
                carried = carried || (sent.name == item.name && sent.value == item.value);
            all = all && carried;
        }
        // For "/a?x=1&y=2" the line "/a" scores 0 and "/a?x=1" then wins with 1; a later "/a?y=2"
        // also scores 1 and does not replace it.
        if (all && items.size() > bestItems) {
            best = QString::fromUtf8(parts[1]);
            bestItems = items.size();
        }
    }
    return best;
}

// The relative file a path names by the naming convention, or null.
QString fileFromPath(const QString &hostFolder, const FakeRequest &request)
{
    // Decoding comes before resolveInside(), so an encoded "%2e%2e" reaches that check as "..".
    QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path()));
    if (path.endsWith(u'/'))
        path += QStringLiteral("index.html");
    const QString relative = path.mid(1);
    if (relative == ManifestName)
        return QString();
    if (QFileInfo(hostFolder + u'/' + relative).isFile())
        return relative;
    const qsizetype dot = relative.lastIndexOf(u'.');
    // The dot must lie inside the last segment and not start it: "bbs/list.html" becomes
    // "bbs/list.gbk.html", while "a.b/list" and ".list" are left alone.
    if (dot > relative.lastIndexOf(u'/') + 1) {
        const QString gbk = relative.left(dot) + QStringLiteral(".gbk") + relative.mid(dot);
        if (QFileInfo(hostFolder + u'/' + gbk).isFile())
            return gbk;
    }
    return QString();
}

// `relative` resolved inside `hostFolder`, or null when it would leave it
// (.., absolute paths, links pointing out).
QString resolveInside(const QString &hostFolder, const QString &relative)
{
    if (relative.isEmpty() || relative.contains(QChar(0)) || relative.contains(u'\\')
        || QDir::isAbsolutePath(relative))
        return QString();
    for (const QString &segment : relative.split(u'/')) {
        if (segment == QLatin1String(".."))
            return QString();
    }
    // Canonical paths have links resolved, and are empty for a file that does not exist, so a
    // missing page also ends as null.
    const QString root = QFileInfo(hostFolder).canonicalFilePath();
    const QString file = QFileInfo(hostFolder + u'/' + relative).canonicalFilePath();
    // The added slash keeps out a neighbour with the same beginning: "/s/bbs2/a" starts with
    // "/s/bbs" but not with "/s/bbs/".
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + u'/'))
        return QString();
    return file;
}

// The type a file is served as: its extension's, except that the service's
// server-side pages (".shtml", ".jsp"), which the type database may not know,
// are HTML.
QMimeType servedType(const QString &servedName)
{
    const QMimeDatabase types;
    const QString suffix = QFileInfo(servedName).suffix().toLower();
    if (suffix == QLatin1String("shtml") || suffix == QLatin1String("jsp"))
        return types.mimeTypeForName(QStringLiteral("text/html"));
    // Goes by the name alone, so the file's content cannot change its type.
    return types.mimeTypeForFile(servedName, QMimeDatabase::MatchExtension);
}

} // namespace

FakeSampleSite::FakeSampleSite(const QString &folder) : mFolder(folder) {}

QStringList FakeSampleSite::install(FakeService &service) const
{
    QStringList hosts;
    const QDir dir(mFolder);
    for (const QString &host : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString hostFolder = dir.filePath(host);
        // The empty method lets every method through, which leaves it to answer() to send the 405.
        service.route(QByteArray(), host, QStringLiteral("/"), FakeRoute::Prefix)
            ->handle([hostFolder](const FakeRequest &request) { return answer(hostFolder, request); });
        hosts.append(host.toLower());
    }
    FakePostingSite::install(service);
    FakeReaderPages::install(service, {});
    FakeSearchSite::install(service);
    FakeWeatherSite::install(service);
    FakeSampleAccount::install(service, mFolder);
    return hosts;
}

FakeResponse FakeSampleSite::answer(const QString &hostFolder, const FakeRequest &request)
{
    if (request.method() != "GET" && request.method() != "HEAD")
        return FakeResponse(405, "sample pages answer GET and HEAD\n", "text/plain")
            .withHeader("Allow", "GET, HEAD");

    QString relative = fileFromManifest(hostFolder, request);
    // The path is tried only when no manifest line fits. A line that names a missing file gives a
    // 404, with no second try.
    if (relative.isNull())
        relative = fileFromPath(hostFolder, request);
    // The path must name a file inside the host's folder, never one beside it.
    const QString file = resolveInside(hostFolder, relative);
    // A manifest line may name a folder, which resolves but is no page.
    if (file.isNull() || !QFileInfo(file).isFile())
        return notFound(request);

    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return FakeResponse(500, "can't read the sample page\n", "text/plain");
    const QByteArray content = source.readAll();

    // The type is looked up without the marker, so "list.gbk.html" counts as "list.html".
    QString servedName = QFileInfo(relative).fileName();
    const bool gbk = servedName.contains(GbkMarker);
    if (gbk)
        servedName.replace(GbkMarker, QStringLiteral("."));
    const QMimeType type = servedType(servedName);
    QByteArray contentType = type.name().toLatin1();
    // The stored UTF-8 is decoded here, and text() encodes it as GBK and adds the charset to the
    // type.
    if (gbk)
        return FakeResponse::text(QString::fromUtf8(content), "gbk", contentType);
    // Types derived from text/plain, such as text/html, get a charset and images get none; JSON is
    // tested by name and so does not depend on its parent types.
    if (type.inherits(QStringLiteral("text/plain")) || type.name() == QLatin1String("application/json"))
        contentType += "; charset=utf-8";
    return FakeResponse::bytes(content, contentType);
}
