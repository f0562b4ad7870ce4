/*
 * Builds the forum's search pages in memory from the request alone. The answer method reads the
 * text, scope and page number, compares the text with the special cases, and otherwise renders a
 * generated result list. The page builders return Unicode strings in a common frame, and the
 * charset is applied only when the response is made. Nothing is remembered between requests, so
 * the same address yields the same page again.
 */
#include "FakeSearchSite.h"

#include "FakeCharset.h"
#include "FakeService.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

const QString FakeSearchSite::kNoResultText = QStringLiteral("无结果");
const QString FakeSearchSite::kWrongCharsetText = QStringLiteral("乱码");
const QString FakeSearchSite::kBrokenPageText = QStringLiteral("坏页");
const QString FakeSearchSite::kSlowPrefix = QStringLiteral("慢");

namespace {

// Threads of the sample forum, so that a result opens in the reader.
const char *const kThreads[] = {
    "http://bbs.dravik.example/post-free-1001-1.shtml", "http://bbs.dravik.example/post-free-1002-1.shtml",
    "http://bbs.dravik.example/post-free-1003-1.shtml", "http://bbs.dravik.example/post-travel-2001-1.shtml"};

QString escaped(const QString &text)
{
    // Escapes ampersands and double quotes as well as angle brackets, so the result also fits an
    // attribute such as the pager's href.
    return text.toHtmlEscaped();
}

QString scopeName(int scope)
{
    switch (scope) {
    case 3:
        return QStringLiteral("标题");
    case 2:
        return QStringLiteral("作者");
    default:
        return QStringLiteral("全文");
    }
}

// The frame declares GBK in its meta tag whatever bytes are sent later, so the mislabelled page
// claims GBK here as well as in its header.
QString document(const QString &body)
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\n"
                          "<title>搜索结果_岫原论坛</title>\n</head>\n<body>\n<div id=\"main\">\n%1</div>\n"
                          "</body>\n</html>\n")
        .arg(body);
}

QString queryText(const FakeRequest &request)
{
    // Only a null string leads to the second decoding; an empty but non-null one is returned as it
    // is.
    const QString utf8 = request.queryValue("q", "utf-8");
    return utf8.isNull() ? request.queryValue("q", "gb18030") : utf8;
}

} // namespace

void FakeSearchSite::install(FakeService &service, const QString &host)
{
    service.route("GET", host, QStringLiteral("/bbs"))->handle([](const FakeRequest &request) {
        return answer(request);
    });
}

FakeResponse FakeSearchSite::answer(const FakeRequest &request)
{
    const QString text = queryText(request);
    const int scope = request.queryValue("f").toInt();
    // A missing, non-numeric or negative pn becomes 1. There is no upper limit: pn=9 still gives
    // results 81 to 90, just without a next link.
    const int page = std::max(1, request.queryValue("pn").toInt());
    const QString address = request.url().toString(QUrl::FullyEncoded);
    if (text.isEmpty() || text == kNoResultText)
        return FakeResponse::html(noResultPage(text), "gbk");
    if (text == kBrokenPageText)
        return FakeResponse::html(brokenPage(), "gbk");
    // The mislabelled and the slow case both start from this ordinary result page; they differ
    // only in how it is sent.
    const QString html = resultPage(text, scope, page, kPages, kResultsPerPage, address);
    if (text == kWrongCharsetText)
        return FakeResponse::bytes(html.toUtf8(), "text/html; charset=gbk");
    FakeResponse response = FakeResponse::html(html, "gbk");
    if (text.startsWith(kSlowPrefix))
        response = response.withDelay(kSlowDelayMs);
    return response;
}

QString FakeSearchSite::resultPage(const QString &text, int scope, int page, int pages, int perPage,
                                   const QString &pageAddress)
{
    const QString shown = escaped(text);
    QString rows;
    for (int i = 0; i < perPage; ++i) {
        // Numbers run on across pages: the first row of page 2 is (2 - 1) * 10 + 0 + 1 = 11. The
        // other values derive from it: thread 11 % 4 = 3, day 1 + 11 % 28 = 12, and 33 replies.
        // The day stays within 1 to 28.
        const int number = (page - 1) * perPage + i + 1;
        const QString link = QString::fromLatin1(kThreads[number % std::size(kThreads)]);
        // In the author scope the searched text itself is the author, so each row agrees with the
        // search.
        const QString author = scope == 2 ? shown : QStringLiteral("网友%1").arg(number);
        rows += QStringLiteral(
                    "      <li>\n"
                    "        <h3><a href=\"%1\">%2：关于<em>%3</em>的第%4帖</a></h3>\n"
                    "        <div><p>第%4条结果的摘要，说到了%3。</p></div>\n"
                    "        <p class=\"source\"><a href=\"http://bbs.dravik.example/list-free-1.shtml\">"
                    "自由闲谈</a><a href=\"http://www.dravik.example/u/%4\">%5</a>"
                    "<span>2024-03-%6 08:00</span><span>回复：%7</span></p>\n"
                    "      </li>\n")
                    .arg(link, scopeName(scope), shown)
                    .arg(number)
                    .arg(author)
                    .arg(1 + number % 28, 2, 10, QLatin1Char('0'))
                    .arg(number * 3);
    }
    QString pager;
    if (page < pages) {
        // The service's pager; the client builds the next address from the
        // page's own address.
        pager = QStringLiteral(
                    "  <div class=\"long-pages\"><div class=\"pages\"><span class=\"current\">%1</span>"
                    "<a href=\"%2\">下一页</a></div></div>\n")
                    .arg(page)
                    .arg(escaped(pageAddress));
    }
    // The total covers all pages, 3 * 10 = 30, not the rows shown here. On the last page the pager
    // is empty and its marker vanishes.
    return document(QStringLiteral("  <div class=\"topinfor\">找到相关结果约 <span>%1</span> 篇</div>\n"
                                   "  <div class=\"searchListOne\">\n    <ul>\n%2    </ul>\n  </div>\n%3")
                        .arg(pages * perPage)
                        .arg(rows, pager));
}

QString FakeSearchSite::noResultPage(const QString &text)
{
    // Uses the same list markup as a real result, so finding a list item is not enough to tell
    // that something was found. The item differs in its link to "/" and in a source line without
    // date or replies.
    return document(QStringLiteral("  <div class=\"searchListOne\">\n    <ul>\n      <li><h3><a href=\"/\">"
                                   "没有找到与“%1”相关的帖子，欢迎您搜索其他关键词</a></h3>"
                                   "<p class=\"source\"><a>岫原论坛</a></p></li>\n    </ul>\n  </div>\n")
                        .arg(escaped(text)));
}

QString FakeSearchSite::brokenPage()
{
    // Has no result list at all, unlike the page for an empty result.
    return document(QStringLiteral("  <div class=\"error\">系统繁忙，请稍后再试。</div>\n"));
}
