#pragma once

#include "FakeRequest.h"
#include "FakeResponse.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class FakeService;

// Pages for the reader's outside links, the in-app browser and the picture
// viewer:
// - "/echo" on every host: an HTML page that shows the Cookie, Referer and
//   User-Agent it received (each in an element with that id);
// - "/links.html" on every host: links to the echo page on the forum host, a
//   look-alike host (bbs.dravik.example.evil.example) and an outside host;
// - pictures at http://img.dravik.example/reader/<name>, served only with a
//   Referer on the forum host (403 otherwise): the pictures given, plus
//   "missing.png" (404 with a body), "slow.png" (the picture "ok.png" late),
//   "truncated.png" ("ok.png" cut off half way) and "notimage.png" (text).
class FakeReaderPages
{
public:
    static constexpr const char *kPictureHost = "img.dravik.example";
    static constexpr const char *kLookalikeHost = "bbs.dravik.example.evil.example";
    static constexpr const char *kOutsideHost = "outside.example";

    static void install(FakeService &service, const QHash<QString, QByteArray> &pictures, int slowMs = 1500);
    static FakeResponse echo(const FakeRequest &request);
    static FakeResponse links(const FakeRequest &request);
    static FakeResponse picture(const FakeRequest &request, const QHash<QString, QByteArray> &pictures, int slowMs);
    static QString pictureURL(const QString &name);
};
