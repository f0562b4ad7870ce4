#pragma once

#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLParser.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class BBSVideoLookup;

// The common half of page parsing: turns the bytes of one downloaded page
// into a parsed document, knows the page's address and number, joins
// relative links, reads numbers, and rewrites the pictures and videos of post
// bodies. The site parsers derive from it (through the kind-of-page bases
// BBSContentParser, BBSTopicParser, ...) and override the getters.
//
// Making a parser: the static factories make a parser of class P and load it
// in one step; nullptr stands for "no parser". A screen that picks the parser
// class at run time makes a blank one and calls the matching load…() itself.
//
//   auto parser = BBSHtmlParser::initWithGBKData<dravikContentParser>(bytes, pageUrl);
//
// A parser serves one page and is used by one thread at a time (the thread
// that asked for the page). Setting the document and the cancel flag take the
// parser's own lock.
class BBSHtmlParser
{
public:
    BBSHtmlParser();
    virtual ~BBSHtmlParser();
    BBSHtmlParser(const BBSHtmlParser &) = delete;
    BBSHtmlParser &operator=(const BBSHtmlParser &) = delete;

    // ---- creation ----

    // Page bytes in one of the Chinese charsets (code page 936, GB 18030,
    // GBK, UTF-8, EUC-CN, Big5 tried in that order). Bytes that none of them
    // reads (a page cut inside a character, a stray byte) are still read, in
    // the charset the page declares or else GBK, with a replacement
    // character for each bad sequence; readLossily() then answers true.
    // nullptr for null bytes. `pageUrl`, when given, is set as the page
    // address.
    template <class P = BBSHtmlParser>
    static std::unique_ptr<P> initWithGBKData(const QByteArray &data, const QString &pageUrl = QString())
    {
        return finish(std::make_unique<P>(), LoadKind::GBKData, data, pageUrl);
    }
    // Raw bytes in the charset the page declares (GBK when it declares none).
    template <class P = BBSHtmlParser>
    static std::unique_ptr<P> initWithHTMLData(const QByteArray &data, const QString &pageUrl = QString())
    {
        return finish(std::make_unique<P>(), LoadKind::HTMLData, data, pageUrl);
    }
    template <class P = BBSHtmlParser>
    static std::unique_ptr<P> initWithHTMLString(const QString &text, const QString &pageUrl = QString())
    {
        auto parser = std::make_unique<P>();
        if (!parser->loadHTMLString(text))
            return nullptr;
        if (!pageUrl.isNull())
            parser->setMHtmlUrl(pageUrl);
        return parser;
    }

    // The loading steps of the factories, on a parser made elsewhere. Each
    // answers false where the factory would answer nullptr (the parser should
    // then be dropped); true with or without a document. loadGBKData takes
    // its bytes: a caller that moves them in has them freed as soon as they
    // are decoded, before the tree is built. A page that can't be UTF-8 goes
    // to the HTML parser as the UTF-8 its decoder makes, never as text, so
    // filtSourceString() sees only pages loaded as text.
    virtual bool loadGBKData(QByteArray data);
    virtual bool loadHTMLData(const QByteArray &data);
    virtual bool loadHTMLString(const QString &text);

    // ---- document and page state ----

    // The document (shares the tree); one without a document when the page
    // did not parse or had no body.
    HTMLParser mHTMLParser() const;
    void setMHTMLParser(const HTMLParser &parser);
    // Whether there is a document (a JSON value for the JSON parsers).
    virtual bool htmlReadly() const;
    // Whether the page's bytes were valid in no charset and were read with
    // replacement characters (see initWithGBKData).
    bool readLossily() const { return mReadLossily; }

    QString mHtmlUrl() const { return mPageUrl; }
    void setMHtmlUrl(const QString &url) { mPageUrl = url; }
    qint32 currentPage() const { return mCurrentPage; }
    void setCurrentPage(qint32 page) { mCurrentPage = page; }

    void cancelParser();
    bool isCancel() const;
    virtual void startParser();
    virtual void clearCache();

    // ---- links and values ----

    // "http://" + the page's host; null without a page address.
    QString BaseURLString() const;
    // "http://" + host (+ ":port" unless 80) + the page's path; null without
    // a page address.
    QString BaseRelateString() const;
    // The link made absolute against the host root ("http…" links as they
    // are, trimmed); null for no link, or a relative one without a page
    // address.
    QString addURLPath(const QString &link) const;
    // The link appended to BaseRelateString() ("?pn=2" → page?pn=2).
    QString addRelateURLPath(const QString &link) const;
    // The link resolved against the page's directory.
    QString addURLAllPath(const QString &link) const;
    // The same resolution against a given base address.
    static QString AddAllURLStr(const QString &base, const QString &link);
    // The URL without its query.
    static QString filterURLQury(const QString &url);
    // The first run of digits in the text; 0 without one; clamped to the
    // signed 64-bit range.
    static quint64 scanUint64String(const QString &text);
    // Percent-escaped in GB 18030 as a whole address; empty for a null text.
    static QString AddPercentString(const QString &text);
    // Percent-escaped in UTF-8 so that it can stand as a query value (every
    // reserved character escaped too).
    static QString urlEncodeValue(const QString &text);

    // ---- post body rewriting ----

    // Attribute names that may hold a picture's real address, in order of
    // preference.
    virtual QStringList imgAttributes() const;
    // Whether a picture address is a smiley (never replaced by a tap-to-load
    // link).
    virtual bool isEmotionPhoto(const QString &address) const;

    // Gives every picture below the node a single address; with picture
    // loading off, puts a tap-to-load link before each one instead.
    void handleImgNode(const HTMLNode &node);
    // Inserts a playable `video` element before each embedded player below
    // the node that it understands (some need a look-up on the video site).
    // Post content starts the look-ups, so a page gets a few at most, all
    // within one time budget: past either, players that need a look-up are
    // left as they are.
    void handleVideoNode(const HTMLNode &node);
    static constexpr int kMaxVideoLookups = 4;
    static constexpr int kVideoLookupBudgetMs = 10000;
    // Pictures, then videos.
    void handleContentNode(const HTMLNode &node);
    // A `video` element with that src, put before the node; nothing when
    // either is missing.
    static void addNode(const HTMLNode &node, const QString &videoURL);
    // Old embedded-object players rewritten as embed frames.
    static QString extendYouTubeSupportInHtml(const QString &html);

    // The first video site's id in a player address; null when none.
    virtual QString UK_VideoIDSFromURL(const QString &address) const;
    // The M3U8 play list of that site's video.
    virtual QString UK_GetRealM3U8URL(const QString &videoId) const;
    virtual QString UK_GetRealM3U8URLFromURL(const QString &address) const;

    // Picture loading as this parser applies it: the settings record's
    // loadImage unless set here (tools and tests).
    bool loadImage() const;
    void setLoadImage(bool on);
    // The video sites and their look-ups (hosts, time-out, fetching); the
    // shared configuration unless set here.
    std::shared_ptr<BBSVideoLookup> videoLookup() const;
    void setVideoLookup(std::shared_ptr<BBSVideoLookup> lookup);
    // Takes now, on the calling thread, what a parse reads of the settings
    // (picture loading, the video sites; a site's parser adds its own), so
    // that the page can then be read on the thread pool, which never reads
    // the settings (platform::PoolWork). The hosts are the caller's to pin
    // there (ServiceHosts::Pin).
    virtual void takeSettings();

protected:
    enum class LoadKind { GBKData, HTMLData };

    // Hooks run on the source before parsing; both return it unchanged here.
    virtual QByteArray filtSourceData(const QByteArray &data);
    virtual QString filtSourceString(const QString &text);

    // Parses bytes (in the charset they declare) or text, keeping the
    // document when it has a body. False for a null source.
    bool initWithHTML(const QByteArray &data);
    bool initWithHTML(const QString &text);
    // The same for text in UTF-8 (a page we decoded).
    bool initWithUTF8Text(const QByteArray &text);

private:
    // A video look-up within the page's budget; null past it.
    QByteArray budgetedVideoLookup(const BBSVideoLookup &lookup, const QUrl &url);
    // Keeps a document that parsed and has a body.
    void keepDocument(const HTMLParser &parser, const HTMLParser::Error &error);
    template <class P>
    static std::unique_ptr<P> finish(std::unique_ptr<P> parser, LoadKind kind, const QByteArray &data,
                                     const QString &pageUrl)
    {
        const bool ok = kind == LoadKind::GBKData ? parser->loadGBKData(data) : parser->loadHTMLData(data);
        if (!ok)
            return nullptr;
        if (!pageUrl.isNull())
            parser->setMHtmlUrl(pageUrl);
        return parser;
    }

    mutable QMutex mLock;
    HTMLParser mDocument;
    bool bCancel = false;
    bool mReadLossily = false;
    QString mPageUrl;
    qint32 mCurrentPage = 1;
    int mLoadImage = -1; // -1: ask the settings record
    std::shared_ptr<BBSVideoLookup> mVideoLookup;
    // The page's video look-ups so far, and the time since the first.
    int mVideoLookups = 0;
    QElapsedTimer mVideoLookupClock;
};
