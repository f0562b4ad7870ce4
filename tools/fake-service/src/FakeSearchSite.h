#pragma once

#include "FakeRequest.h"
#include "FakeResponse.h"

#include <QString>

class FakeService;

// The forum's search pages on the search host ("/bbs"): results for any
// text in each scope ("f": 0 full text, 3 titles, 2 authors), paged by "pn"
// with a next link while there are more pages. A few texts answer the cases
// a client must cope with:
//
//   "无结果"        the page the service shows when nothing was found
//   "乱码"          a result page sent in UTF-8 but labelled GBK
//   "坏页"          a page that is no result page (the service's busy page)
//   starting "慢"   a result page that comes 1.5 s late
//
// The text is read in UTF-8, else GB 18030.
class FakeSearchSite
{
public:
    static constexpr int kResultsPerPage = 10;
    static constexpr int kPages = 3;
    static constexpr int kSlowDelayMs = 1500;

    static const QString kNoResultText;     // "无结果"
    static const QString kWrongCharsetText; // "乱码"
    static const QString kBrokenPageText;   // "坏页"
    static const QString kSlowPrefix;       // "慢"

    // Routes "/bbs" of the search host.
    static void install(FakeService &service, const QString &host = QStringLiteral("search.dravik.example"));
    static FakeResponse answer(const FakeRequest &request);

    // The HTML (UTF-8 source) of result page `page` of `pages` for the text
    // in the scope, `perPage` results on it; the next link follows
    // `pageAddress` ("pn" one higher).
    static QString resultPage(const QString &text, int scope, int page, int pages, int perPage,
                              const QString &pageAddress);
    static QString noResultPage(const QString &text);
    static QString brokenPage();
};
