#pragma once

#include "forum/model/BBSModel.h"
#include "foundation/net/DownloadObject.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class BBSSearchParser;

// One search scope of the site search (full text, title, author): its own
// request, the text of its last search, the results gathered page by page
// and the paging links of the last result page. The search screen installs
// three callbacks (the parser to read result pages with, a say in the
// request, and the reports of the request's states).
//
// A scope's address format holds "%@" where the escaped search text goes; a
// format that does not address the configured search host searches nothing.
class SPScope : public DownloadObject
{
    Q_OBJECT

public:
    // String encodings of the stored scopes (the values of the archive's
    // "urlEncode"): UTF-8, and the Chinese encodings, which are escaped in
    // GB 18030.
    static constexpr quint32 kUTF8Encoding = 4;
    static constexpr quint32 kGB18030Encoding = 0x80000632;
    static constexpr quint32 kGBKEncoding = 0x80000631;
    static constexpr quint32 kGB2312Encoding = 0x80000630;

    // States reported through the request state callback.
    enum State { Failed = -1, Finished = 0, Started = 1, Progress = 2 };

    using ParserClassBlock = std::function<std::unique_ptr<BBSSearchParser>()>;
    // (scope, request or null, address, headers or null): without a request,
    // a request of the screen's own for the address (null for a plain GET);
    // with one, the screen's last edit of it.
    using ConfigBlock = std::function<HttpRequest *(SPScope *, HttpRequest *, const QUrl &, HttpHeaders *)>;
    // (scope, request, state, the page's results, progress, error text).
    using RequestStateBlock = std::function<void(
        SPScope *, HttpRequest *, int, const std::optional<QList<BBSItemPtr>> &, float, const QString &)>;

    SPScope(const QString &formatURLStr, const QString &scope, QObject *parent = nullptr);
    // A scope from its archive; nullptr when the archive holds no format.
    static std::unique_ptr<SPScope> initWithCoder(const QVariantMap &coder);
    void encodeWithCoder(QVariantMap &coder) const;
    ~SPScope() override;

    // The whole list as the scope file keeps it, and back (the caller owns
    // the scopes read). A list that does not read (broken, foreign, another
    // version) is empty.
    static QByteArray archivedData(const QList<SPScope *> &scopes);
    static QList<SPScope *> unarchivedScopes(const QByteArray &data);

    QString scope() const { return mScope; }
    QString scopeName() const { return mScope; }
    void setScope(const QString &scope) { mScope = scope; }
    QString formatURLStr() const { return mFormatURLStr; }
    void setFormatURLStr(const QString &format) { mFormatURLStr = format; }
    QString searchText() const { return mSearchText; }
    void setSearchText(const QString &text) { mSearchText = text; }
    const QList<BBSItemPtr> &results() const { return mResults; }
    void setResults(const QList<BBSItemPtr> &results) { mResults = results; }
    BBSLinkPtr linkInfo() const { return mLinkInfo; }
    void setLinkInfo(const BBSLinkPtr &link) { mLinkInfo = link; }
    quint32 urlEncode() const { return mUrlEncode; }
    void setUrlEncode(quint32 encoding) { mUrlEncode = encoding; }
    QString mCurrentPageURL() const { return mCurrentPageURLText; }
    void setMCurrentPageURL(const QString &url) { mCurrentPageURLText = url; }
    bool isNextPage() const { return mIsNextPage; }
    // The last request failed, or its page was not a result page; cleared
    // when a request starts.
    bool lastPageFailed() const { return mLastPageFailed; }

    void setParserClassBlock(ParserClassBlock block) { mParserClassBlock = std::move(block); }
    void setConfigBlock(ConfigBlock block) { mConfigBlock = std::move(block); }
    void setRequestStateBlock(RequestStateBlock block) { mRequestStateBlock = std::move(block); }

    // The search text as a query value: its bytes in the scope's encoding,
    // every byte but letters, digits and - _ . ~ written as %XX.
    static QString escapedQueryValue(const QString &text, quint32 encoding);
    // Whether the address is http(s) on the configured search host.
    static bool isSearchAddress(const QUrl &url);

    // The format with the escaped text in place of "%@"; empty for a null
    // or empty text, a text the encoding can't write, or a format off the
    // search host.
    QUrl searchURL(const QString &text) const;
    QUrl searchURL() const { return searchURL(mSearchText); }

    // Drops the running request and starts the search; on success the text
    // becomes searchText and the results are emptied.
    bool startSearch(const QString &text);
    // The next result page as a URL: a link that already holds '%' or '#' as
    // the page gave it, any other escaped in the scope's encoding first.
    QUrl nextPageUrl() const;
    bool haveNextPage() const { return !nextPageUrl().isEmpty(); }
    bool searchNextPage();
    // Starts again what failed last: the next page, or the search itself.
    bool retry();
    void stopSearch();
    // Drops the callbacks and stops.
    void clearSearch();

    // A new parser of the installed class; null without the callback.
    std::unique_ptr<BBSSearchParser> parserClass() const;
    // A parser loaded with the request's page; null without bytes, without
    // a parser class, or for bytes no charset reads.
    std::unique_ptr<BBSSearchParser> searchParserFromRequest(HttpRequest *request) const;

    // --- request hooks ---
    HttpRequest *requestFrom(const QUrl &url) override;
    void customConfig(HttpRequest *request, HttpHeaders &requestHead) override;
    virtual HttpRequest *customRequestFrom(const QUrl &) { return nullptr; }
    void requestStarted(HttpRequest *request) override;
    void setProgress(float progress) override;
    void requestFinished(HttpRequest *request) override;
    void requestFailed(HttpRequest *request) override;

private:
    void report(HttpRequest *request, int state, const std::optional<QList<BBSItemPtr>> &result,
                float progress, const QString &error);
    // Drops the request on the next turn, when it is still the current one.
    void releaseLater(HttpRequest *request);

    QString mScope;
    QString mFormatURLStr;
    QString mSearchText;
    QList<BBSItemPtr> mResults;
    BBSLinkPtr mLinkInfo;
    quint32 mUrlEncode = kUTF8Encoding;
    QString mCurrentPageURLText;
    bool mIsNextPage = false;
    bool mLastPageFailed = false;
    ParserClassBlock mParserClassBlock;
    ConfigBlock mConfigBlock;
    RequestStateBlock mRequestStateBlock;
};
