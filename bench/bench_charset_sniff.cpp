// Sniffing the charset of a page and parsing it, as a list or search page
// is read: a 160 KB page full of "<meta" without a closing ">" against a
// plain page of the same size, in the same run. The declaration scan once
// went to the end of the page for every "<meta": a minute for this page.
//
// BM_UnclosedMetas_Ratio times both in the same iterations and reports
// ratio = meta page time / plain page time (goal: at most 1.5), for a page
// that reads as UTF-8 (the scan decides whether it is) and for one with a
// stray byte, which is read lossily in the charset it declares.

#include "forum/parsers/BBSHtmlParser.h"

#include <benchmark/benchmark.h>

#include "BenchTurns.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype kPageBytes = 160 * 1024;

// `unit` repeated between a head and a tail to the page size; a stray byte
// that is neither UTF-8 nor GBK before the tail when `lossy`.
QByteArray page(const QByteArray &unit, bool lossy)
{
    const QByteArray head = "<html><head><title>page</title></head><body>";
    const QByteArray tail = lossy ? QByteArray("\xff</body></html>") : QByteArray("</body></html>");
    QByteArray body;
    while (head.size() + body.size() + tail.size() < kPageBytes)
        body += unit;
    return head + body.left(kPageBytes - head.size() - tail.size()) + tail;
}

const QByteArray &metas(bool lossy)
{
    static const QByteArray pages[] = {page("<meta name=a ", false), page("<meta name=a ", true)};
    return pages[lossy ? 1 : 0];
}

const QByteArray &plain(bool lossy)
{
    static const QByteArray pages[] = {page("<p>a plain line</p> ", false), page("<p>a plain line</p> ", true)};
    return pages[lossy ? 1 : 0];
}

// What a list parser does with the bytes of a page: sniff, decode, parse.
bool read(const QByteArray &bytes)
{
    return BBSHtmlParser::initWithGBKData<BBSHtmlParser>(bytes) != nullptr;
}

void checkPages()
{
    static const bool checked = [] {
        for (bool lossy : {false, true}) {
            if (metas(lossy).size() != plain(lossy).size() || !read(metas(lossy)) || !read(plain(lossy))) {
                std::fprintf(stderr, "the pages do not read\n");
                std::abort();
            }
        }
        return true;
    }();
    (void)checked;
}

void BM_UnclosedMetas_Ratio(benchmark::State &state)
{
    checkPages();
    const bool lossy = state.range(0) != 0;
    state.SetLabel(lossy ? "lossy read" : "UTF-8 read");
    bench::timeInTurns(
        state, [lossy] { return read(plain(lossy)); }, [lossy] { return read(metas(lossy)); }, "metas_ms", 1.5);
    state.counters["page_kb"] = double(kPageBytes) / 1024.0;
}

} // namespace

BENCHMARK(BM_UnclosedMetas_Ratio)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

BENCHMARK_MAIN();
