#pragma once

#include "forum/model/BBSModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// The reader's page document: the template loaded once per screen, its
// stylesheet and script, the HTML of its sections, and the script calls
// that write them. Pure functions of their inputs.
//
// Texts from the service (titles, poster names, dates, ad texts) are
// HTML-escaped where they go into the page. Floor bodies, the only HTML from
// the service, never join the reader's own markup: a section is that markup
// with an empty slot for each body, and the bodies travel beside it, to be
// cleaned by the page one by one as they go into their slots
// (ReaderSanitizer). A section's HTML reaches the page as a string literal of
// the script call, so quotes, backslashes and line breaks (a <pre> block)
// arrive unchanged. The document's only script is its own template's (a
// Content-Security-Policy with the script's hash); its markup has no
// handlers.
class ThreadPageHtml
{
public:
    // Element ids of the sections.
    static const QString kTitleWrap;  // "titlewrap"
    static const QString kPostWrap;   // "postwrap"
    static const QString kFooterWrap; // "footerwrap"
    static const QString kNativeAd;   // "nativead"

    // A reply count with all bits set: the page gave none.
    static constexpr quint64 kUnknownCount = ~quint64(0);

    struct Header
    {
        QString title; // null while the title is unknown
        quint64 access = 0;
        quint64 reply = 0;
        quint64 currentPage = 1;
        quint64 totalPage = 1;
        bool onlyAuthor = false;
        bool showOption = true;
        bool enableAuthorButton = true;
    };

    struct PostOptions
    {
        // The starter's name; the author-only view keeps only the floors
        // written under it.
        QString posterName;
        bool onlyAuthor = false;
        bool canReply = true;
        bool canReport = true;
        // Whether a poster's floors are left out (the blacklist).
        std::function<bool(const QString &)> isBlacklisted;
        // The in-page ad block; null for none.
        QString nativeAdsHtml;
    };

    // A section as it travels: the reader's markup with a slot
    // (`<div class="postcontent" data-body></div>`) for each post body, and
    // the bodies in the order of their slots.
    struct Section
    {
        QString html;
        QStringList bodies;
        qsizetype bodyChars = 0;

        Section() = default;
        // The reader's own markup (no bodies).
        Section(const QString &markup) : html(markup) {}
        // Adds a slot for `body` at the end of the markup.
        void addBody(const QString &body);
        qsizetype size() const { return html.size() + bodyChars; }
    };

    struct PostSection
    {
        QString html;
        QStringList bodies;
        // Floors left out because their poster is blacklisted.
        int filterCounts = 0;
    };

    // The style block and the script block (the body sanitizer, the page's
    // functions, `customScript`).
    static QString templateCss(const QString &commonCss, const QString &customCss, const QString &customScript);
    // The whole document with the header in place and the post and footer
    // sections as given (the reader's own markup: a page shipped with the
    // application at most, never a body); no document-type line. Its policy
    // lets only the script elements of `css` run.
    static QString templateHtml(const QString &css, bool night, const QString &headerHtml,
                                const QString &postHtml = QString(), const QString &footerHtml = QString());
    // The Content-Security-Policy of a document whose head is `head`: its
    // script elements by their hashes, no plug-ins, no base address, no
    // form target.
    static QString contentSecurityPolicy(const QString &head);

    static QString headerHtml(const Header &header);
    // Floors in order: the starter's floor (when present) first, then the
    // list. Both missing give the "page not found" message.
    static PostSection postSectionHtml(const BBSPostPtr &owner, const std::optional<QList<BBSPostPtr>> &posts,
                                       const PostOptions &options);

    // The same section a piece at a time, for a page of many floors written
    // over several turns of the event loop: the pieces joined are
    // postSectionHtml()'s HTML. Pieces made `open` take more floors
    // (`append`) until they are closed, while a long page is still being
    // read; they end only once closed.
    class PostPieces
    {
    public:
        PostPieces(const BBSPostPtr &owner, const std::optional<QList<BBSPostPtr>> &posts,
                   const PostOptions &options, bool open = false);

        // Floors of the section so far left out for their poster.
        int filterCounts() const { return mFilterCounts; }
        bool atEnd() const { return mEnded; }
        bool isOpen() const { return mOpen; }
        // Whether next() has a piece now: the first, floors not yet
        // written, or the last once closed.
        bool hasNext() const;
        void append(const QList<BBSPostPtr> &floors);
        void close() { mOpen = false; }
        // The next piece: whole floors until it holds `chars` characters or
        // more (one floor at least); the first piece also holds the
        // starter's floor. Empty at the end, and while open floors are
        // awaited.
        Section next(qsizetype chars);

    private:
        bool isShown(const BBSPostPtr &post) const;
        void countFiltered(qsizetype from);

        BBSPostPtr mOwner;
        bool mMissing = false;
        QList<BBSPostPtr> mFloors;
        PostOptions mOptions;
        qsizetype mNext = 0;
        int mWritten = 0;
        int mFilterCounts = 0;
        bool mOpen = false;
        bool mStarted = false;
        bool mEnded = false;
    };
    static QString footerHtml(int currentPage, int totalPage, bool tablet);
    // A long button of the footer that follows `link` when clicked.
    static QString longButton(const QString &link, const QString &title);
    static QString nativeAdHtml(const QString &title, const QString &description);

    // --- Script calls ---
    // A JavaScript string literal of the text (JSON form; also escapes the
    // line and paragraph separators).
    static QString jsStringLiteral(const QString &text);
    static QString setSectionScript(const QString &elementId, const Section &section);
    // Adds the section at the end of the element.
    static QString appendSectionScript(const QString &elementId, const Section &section);
    // A piece of the floors after the first, in a block of its own that the
    // page lays out only near the screen, with a stand-in height for its
    // floors until then.
    static Section laterPiece(Section piece);
    // Makes `address` the one relative addresses of bodies written later
    // resolve against (the document has no base address of its own).
    static QString baseScript(const QString &address);
    static QString themeScript(const QString &textColor, const QString &backgroundColor, const QString &bodyClass);
    static QString textColorScript(const QString &textColor);
    static QString fontSizeScript(int px);
    // The room the floors' poster lines leave at the left edge for the
    // fast-scroll slider standing there (0 when it stands elsewhere).
    static QString sliderRoomScript(int px);
    // The author switch's size for a font option; null for other options.
    static QString authorButtonScript(int fontType);
    static QString getURLScript(int x, int y);
    static QString getImgScript(double x, double y);
    static QString imageArrayScript() { return QStringLiteral("getImageArray();"); }
    static QString selectionScript() { return QStringLiteral("window.getSelection().toString()"); }

    // The picture list answered by getImageArray(): addresses that start
    // with "http", are not smilies and are not repeated, in page order.
    static QStringList parseImageArray(const QVariant &answer,
                                       const std::function<bool(const QString &)> &isEmotionPhoto = {});

    // Body font size in px for a font option: 15, 17, 20; 17 otherwise.
    static int fontSize(int fontType);
    // Line height for a font option: 20, 24, 30; 25 otherwise.
    static int lineHeight(int fontType);

    // "&#039;" etc.: text for an HTML text node or attribute.
    static QString escape(const QString &text);
};
