#include "screens/search/SPScope.h"

#include "forum/model/BBSCoder.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/BBSSearchParser.h"
#include "forum/parsers/dravikSiteHosts.h"
#include "foundation/VTCharsetConvert.h"
#include "platform/Delayed.h"
#include "platform/KeyedArchive.h"

#include <QPointer>

namespace {

const QString kScopeKey = QStringLiteral("scope");
const QString kFormatKey = QStringLiteral("formatURLStr");
const QString kSearchTextKey = QStringLiteral("searchText");
const QString kResultsKey = QStringLiteral("results");
const QString kLinkInfoKey = QStringLiteral("linkInfo");
const QString kUrlEncodeKey = QStringLiteral("urlEncode");
const QString kCurrentPageKey = QStringLiteral("mCurrentPageURL");
const QString kScopesKey = QStringLiteral("scopes");
const QString kPlaceholder = QStringLiteral("%@");

bool isChinese(quint32 encoding)
{
    return encoding == SPScope::kGB18030Encoding || encoding == SPScope::kGBKEncoding ||
           encoding == SPScope::kGB2312Encoding;
}

// The whole-address escape of the encoding (reserved characters stay).
QString addressEscaped(const QString &text, quint32 encoding)
{
    return isChinese(encoding) ? VTCharsetConvert::encodeStringFromGB2312URLString(text)
                               : VTCharsetConvert::encodeStringFromUTF8URLString(text);
}

QString unescaped(const QString &text, quint32 encoding)
{
    const QString plain = isChinese(encoding) ? VTCharsetConvert::stringFromGB2312URLdecode(text)
                                              : VTCharsetConvert::stringFromUTF8URLdecode(text);
    return plain.isNull() ? text : plain;
}

bool isUnreserved(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'_' || c == u'.' || c == u'~';
}

} // namespace

SPScope::SPScope(const QString &formatURLStr, const QString &scope, QObject *parent)
    : DownloadObject(parent), mScope(scope), mFormatURLStr(formatURLStr)
{}

SPScope::~SPScope()
{
    platform::Delayed::cancelAll(this);
    releaseRequest();
}

// --- Archive ---

std::unique_ptr<SPScope> SPScope::initWithCoder(const QVariantMap &coder)
{
    const QString format = BBSCoder::decodeText(coder, kFormatKey);
    if (format.isEmpty())
        return nullptr;
    auto scope = std::make_unique<SPScope>(format, BBSCoder::decodeText(coder, kScopeKey));
    scope->mSearchText = BBSCoder::decodeText(coder, kSearchTextKey);
    scope->mResults.append(BBSCoder::unarchiveList<BBSItem>(coder.value(kResultsKey)));
    if (BBSCoder::containsValueForKey(coder, kLinkInfoKey))
        scope->mLinkInfo = BBSCoder::unarchive<BBSLink>(coder.value(kLinkInfoKey));
    if (BBSCoder::containsValueForKey(coder, kUrlEncodeKey))
        scope->mUrlEncode = quint32(BBSCoder::decodeInteger(coder, kUrlEncodeKey));
    if (BBSCoder::containsValueForKey(coder, kCurrentPageKey))
        scope->mCurrentPageURLText = BBSCoder::decodeText(coder, kCurrentPageKey);
    return scope;
}

void SPScope::encodeWithCoder(QVariantMap &coder) const
{
    BBSCoder::encodeText(coder, kScopeKey, mScope);
    BBSCoder::encodeText(coder, kFormatKey, mFormatURLStr);
    BBSCoder::encodeText(coder, kSearchTextKey, mSearchText);
    coder.insert(kResultsKey, BBSCoder::archiveList(mResults));
    if (mLinkInfo)
        coder.insert(kLinkInfoKey, BBSCoder::archive(*mLinkInfo));
    BBSCoder::encodeInteger(coder, kUrlEncodeKey, mUrlEncode);
    BBSCoder::encodeText(coder, kCurrentPageKey, mCurrentPageURLText);
}

QByteArray SPScope::archivedData(const QList<SPScope *> &scopes)
{
    QVariantList list;
    for (const SPScope *scope : scopes) {
        if (!scope)
            continue;
        QVariantMap coder;
        scope->encodeWithCoder(coder);
        list.append(coder);
    }
    return platform::KeyedArchive::archive({{kScopesKey, list}});
}

QList<SPScope *> SPScope::unarchivedScopes(const QByteArray &data)
{
    QList<SPScope *> scopes;
    const std::optional<QVariantMap> root = platform::KeyedArchive::unarchive(data);
    if (!root)
        return scopes;
    for (const QVariant &entry : root->value(kScopesKey).toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        if (std::unique_ptr<SPScope> scope = initWithCoder(entry.toMap()))
            scopes.append(scope.release());
    }
    return scopes;
}

// --- Addresses ---

QString SPScope::escapedQueryValue(const QString &text, quint32 encoding)
{
    // The address escape writes every non-ASCII character, '%', '#' and the
    // blanks in the encoding; what it leaves of the reserved characters
    // (& = + ? / ...) is ASCII, whose byte is the same in every encoding here.
    const QString escaped = addressEscaped(text, encoding);
    if (escaped.isNull())
        return QString();
    QString value;
    value.reserve(escaped.size() * 3);
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped.at(i);
        if (c == u'%' && i + 2 < escaped.size()) {
            value.append(escaped.mid(i, 3));
            i += 2;
        } else if (isUnreserved(c)) {
            value.append(c);
        } else {
            value.append(QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper());
        }
    }
    return value;
}

bool SPScope::isSearchAddress(const QUrl &url)
{
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           url.host().compare(dravikSiteHosts::searchHost(), Qt::CaseInsensitive) == 0;
}

QUrl SPScope::searchURL(const QString &text) const
{
    if (text.isEmpty())
        return QUrl();
    const qsizetype slot = mFormatURLStr.indexOf(kPlaceholder);
    if (slot < 0)
        return QUrl();
    const QString value = escapedQueryValue(text, mUrlEncode);
    if (value.isEmpty())
        return QUrl();
    QString address = mFormatURLStr;
    address.replace(slot, kPlaceholder.size(), value);
    const QUrl url(address, QUrl::StrictMode);
    return isSearchAddress(url) ? url : QUrl();
}

QUrl SPScope::nextPageUrl() const
{
    if (!mLinkInfo)
        return QUrl();
    const QString link = mLinkInfo->nextPageLink();
    if (link.isEmpty())
        return QUrl();
    if (link.contains(u'%') || link.contains(u'#'))
        return QUrl(link);
    const QString escaped = addressEscaped(link, mUrlEncode);
    return escaped.isEmpty() ? QUrl() : QUrl(escaped);
}

// --- Requests ---

bool SPScope::startSearch(const QString &text)
{
    const QUrl url = searchURL(text);
    if (url.isEmpty())
        return false;
    if (!startURLRequest(url))
        return false;
    mIsNextPage = false;
    mLastPageFailed = false;
    mLinkInfo.reset();
    mSearchText = text;
    mResults.clear();
    return true;
}

bool SPScope::searchNextPage()
{
    const QUrl url = nextPageUrl();
    if (url.isEmpty())
        return false;
    mIsNextPage = startURLRequest(url);
    if (mIsNextPage)
        mLastPageFailed = false;
    return mIsNextPage;
}

bool SPScope::retry()
{
    if (isDownloading())
        return true;
    return mIsNextPage ? searchNextPage() : startSearch(mSearchText);
}

void SPScope::stopSearch()
{
    releaseRequest();
}

void SPScope::clearSearch()
{
    mParserClassBlock = nullptr;
    mConfigBlock = nullptr;
    mRequestStateBlock = nullptr;
    stopSearch();
}

std::unique_ptr<BBSSearchParser> SPScope::parserClass() const
{
    return mParserClassBlock ? mParserClassBlock() : nullptr;
}

std::unique_ptr<BBSSearchParser> SPScope::searchParserFromRequest(HttpRequest *request) const
{
    const std::optional<QByteArray> data = NeedResponseData(request);
    if (!data || data->isEmpty())
        return nullptr;
    std::unique_ptr<BBSSearchParser> parser = parserClass();
    if (!parser || !parser->loadGBKData(*data))
        return nullptr;
    return parser;
}

HttpRequest *SPScope::requestFrom(const QUrl &url)
{
    if (mConfigBlock) {
        if (HttpRequest *request = mConfigBlock(this, nullptr, url, nullptr))
            return request;
    }
    if (HttpRequest *request = customRequestFrom(url))
        return request;
    return DownloadObject::requestFrom(url);
}

void SPScope::customConfig(HttpRequest *request, HttpHeaders &requestHead)
{
    if (mConfigBlock)
        mConfigBlock(this, request, request ? request->url() : QUrl(), &requestHead);
}

void SPScope::report(HttpRequest *request, int state, const std::optional<QList<BBSItemPtr>> &result,
                     float progress, const QString &error)
{
    if (mRequestStateBlock)
        mRequestStateBlock(this, request, state, result, progress, error);
}

void SPScope::releaseLater(HttpRequest *request)
{
    QPointer<HttpRequest> guard(request);
    platform::Delayed::nextTurn(this, [this, guard] {
        if (guard && guard == mURLRequest())
            releaseRequest();
    });
}

void SPScope::requestStarted(HttpRequest *request)
{
    if (request != mURLRequest())
        return;
    mLastPageFailed = false;
    report(request, Started, std::nullopt, 0, QString());
}

void SPScope::setProgress(float progress)
{
    report(mURLRequest(), Progress, std::nullopt, progress, QString());
}

void SPScope::requestFinished(HttpRequest *request)
{
    if (!request || request != mURLRequest())
        return;
    const QString address = request->url().toString(QUrl::FullyEncoded);
    mCurrentPageURLText = unescaped(address, mUrlEncode);

    std::optional<QList<BBSItemPtr>> page;
    QString error;
    if (std::unique_ptr<BBSSearchParser> parser = searchParserFromRequest(request)) {
        parser->setMHtmlUrl(address);
        page = parser->searchResultList();
        error = parser->getErrorInfo();
        if (page) {
            mResults.append(*page);
            mLinkInfo = parser->getLinkInfo();
        }
    } else {
        error = request->error().message;
    }
    // A page that is not a result page keeps what was gathered and its
    // links, so that the same page can be asked for again.
    mLastPageFailed = !page.has_value();
    report(request, Finished, page, 1.0f, error);
    releaseLater(request);
}

void SPScope::requestFailed(HttpRequest *request)
{
    if (!request || request != mURLRequest())
        return;
    mLastPageFailed = true;
    report(request, Failed, std::nullopt, 1.0f, request->error().message);
    releaseLater(request);
}
