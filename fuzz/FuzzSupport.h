#pragma once

// What every fuzz program needs before its first input: a Qt application
// (offscreen: the text helpers use Qt Gui) and, for the programs that read
// through the forum's parsers, a rule centre holding the shipped rule file,
// the way the client runs. FuzzSupport.cpp holds LLVMFuzzerInitialize; a
// program says what it needs in `fuzz::needs` and brings its own
// LLVMFuzzerTestOneInput.

#include "forum/model/BBSModel.h"
#include "forum/parsers/BBSHtmlParser.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

class BBSParserCenter;

namespace fuzz {

// What is made before the first input, after the application: the shipped
// rules (rules()), then the program's own setUp. Each program defines it.
struct Needs
{
    bool rules = false;
    void (*setUp)() = nullptr;
};
extern const Needs needs;

void start();
// The shipped rules, loaded once.
BBSParserCenter *rules();

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A keyed archive around `payload` with the right header and checksum: the
// checksum only guards against damage, so the payload is what a crafted
// file controls.
QByteArray sealedKeyedArchive(const QByteArray &payload);

// A keyed archive made of an input: one in four (first byte 0 mod 4) is
// the rest of the input as it stands, the others that rest sealed.
struct ArchiveInput
{
    QByteArray archive;
    bool raw;
};
ArchiveInput archiveInput(const uint8_t *data, size_t size);

// Splits an input at its first byte: the byte picks one of `choices` and
// the rest is the input proper.
inline int pick(const uint8_t *&data, size_t &size, int choices)
{
    if (size == 0)
        return 0;
    const int choice = data[0] % choices;
    ++data;
    --size;
    return choice;
}

// Runs the one of `cases` that the input's first byte picks (see pick) on
// the rest of the input, and answers what it answers.
template <class Result = void>
Result dispatch(const uint8_t *data, size_t size, std::initializer_list<Result (*)(const QByteArray &)> cases)
{
    const int which = pick(data, size, int(cases.size()));
    return cases.begin()[which](bytes(data, size));
}

// Reads `bytes` as the page at `url` with a parser of class P, loaded the
// way the screens load pages (GBK data), and hands the parser to `ask`; a
// page the parser does not take ends there.
template <class P, class Ask>
void readPage(const QByteArray &bytes, const QString &url, Ask &&ask)
{
    if (const std::unique_ptr<P> parser = BBSHtmlParser::initWithGBKData<P>(bytes, url))
        ask(*parser);
}

// readPage as a Page::read (see below), for the cases that only differ in
// the parser class, what is asked of it and the page's address.
template <class P, auto ask>
void readWith(const QByteArray &bytes, const QString &url)
{
    readPage<P>(bytes, url, ask);
}

// What a list screen asks of its parser (page or JSON): the rows, each
// handed to `row` when given, then the link to the next page.
template <class P>
void readList(P &parser, void (*row)(const BBSItemPtr &) = nullptr)
{
    if (const auto items = parser.getAllItems(); items && row) {
        for (const BBSItemPtr &item : *items)
            row(item);
    }
    parser.getLinkInfo();
}

// A list page read by a parser of class P as a list screen reads it, each
// row handed to `row` when given.
template <class P, void (*row)(const BBSItemPtr &) = nullptr>
void readListPage(const QByteArray &bytes, const QString &url)
{
    readPage<P>(bytes, url, [](P &parser) { readList(parser, row); });
}

// A page an input can be read as: how it is read and the address it is
// read from.
struct Page
{
    void (*read)(const QByteArray &bytes, const QString &url);
    QString url;
};

// Reads an input as the one of `pages` that its first byte picks (see
// pick), the rest of the input being the page.
void readAsPage(const uint8_t *data, size_t size, std::initializer_list<Page> pages);

} // namespace fuzz
