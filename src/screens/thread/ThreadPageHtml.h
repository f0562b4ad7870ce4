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
// HTML-escaped where they go into the page; floor bodies are HTML already
// cleaned by the page parser. A section's HTML reaches the page as a string
// literal of the script call, so quotes, backslashes and line breaks (a
// <pre> block) arrive unchanged.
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

    struct PostSection
    {
        QString html;
        // Floors left out because their poster is blacklisted.
        int filterCounts = 0;
    };

    // The style block and the script block.
    static QString templateCss(const QString &commonCss, const QString &customCss, const QString &customScript);
    // The whole document with the header in place and empty post and footer
    // sections; no document-type line.
    static QString templateHtml(const QString &css, bool night, const QString &headerHtml);

    static QString headerHtml(const Header &header);
    // Floors in order: the starter's floor (when present) first, then the
    // list. Both missing give the "page not found" message.
    static PostSection postSectionHtml(const BBSPostPtr &owner, const std::optional<QList<BBSPostPtr>> &posts,
                                       const PostOptions &options);

    // The same section a piece at a time, for a page of many floors written
    // over several turns of the event loop: the pieces joined are
    // postSectionHtml()'s HTML.
    class PostPieces
    {
    public:
        PostPieces(const BBSPostPtr &owner, const std::optional<QList<BBSPostPtr>> &posts,
                   const PostOptions &options);

        // Floors of the whole section left out for their poster.
        int filterCounts() const { return mFilterCounts; }
        bool atEnd() const { return mEnded; }
        // The next piece: whole floors until it holds `chars` characters or
        // more (one floor at least); the first piece also holds the
        // starter's floor. Null at the end.
        QString next(qsizetype chars);

    private:
        bool isShown(const BBSPostPtr &post) const;

        BBSPostPtr mOwner;
        bool mMissing = false;
        QList<BBSPostPtr> mFloors;
        PostOptions mOptions;
        qsizetype mNext = 0;
        int mWritten = 0;
        int mFilterCounts = 0;
        bool mStarted = false;
        bool mEnded = false;
    };
    static QString footerHtml(int currentPage, int totalPage, bool tablet);
    static QString nativeAdHtml(const QString &title, const QString &description);

    // --- Script calls ---
    // A JavaScript string literal of the text (JSON form; also escapes the
    // line and paragraph separators).
    static QString jsStringLiteral(const QString &text);
    static QString setSectionScript(const QString &elementId, const QString &html);
    // Adds the HTML at the end of a section.
    static QString appendSectionScript(const QString &elementId, const QString &html);
    // Makes `address` the document's base address: relative addresses in
    // sections set later resolve against it.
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
