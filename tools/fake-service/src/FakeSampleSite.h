#pragma once

#include "FakeRequest.h"
#include "FakeResponse.h"

#include <QString>
#include <QStringList>

class FakeService;

// Serves a folder of sample pages: one sub-folder per host
// (sample/bbs.dravik.example/...), whose files answer GET and HEAD by path.
// Files are written in UTF-8; a file named NAME.gbk.EXT is served at
// NAME.EXT converted to GBK, as `<type of EXT>; charset=gbk`. A directory
// path serves its index.html. A host folder may hold a manifest, routes.txt,
// for addresses a file name can't spell (queries): lines of
// "PATH[?QUERY] FILE". See tools/fake-service/README.md.
class FakeSampleSite
{
public:
    explicit FakeSampleSite(const QString &folder);

    // Adds one route per host folder to `service` and returns the hosts.
    QStringList install(FakeService &service) const;
    // The answer of the host folder `hostFolder` to `request`.
    static FakeResponse answer(const QString &hostFolder, const FakeRequest &request);

private:
    QString mFolder;
};
