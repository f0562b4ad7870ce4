/*
 * Offers extra actions for the text selected in a web view, chosen by what the host supplies, and
 * runs each on the selection as it is when the action is triggered. install hands the actions to a
 * view and uninstall takes them off it. Copying can lead on to opening a link, and searching
 * builds an address, both through the host's openInBrowser. The static helpers hold the text rules
 * and need no web view.
 */
#include "screens/thread/ReaderTextMenu.h"

#include "foundation/NSStringFilter.h"
#include "foundation/VTCharsetConvert.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/UserDefaults.h"
#include "screens/posting/BBSComWordManager.h"
#include "screens/thread/VTWebView.h"
#include "uikit/NLBaseAlert.h"

#include <QAction>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>

namespace {

// A query value: ASCII outside the unreserved set escaped as itself, every
// other character as the bytes of `charset`.
QString escapeQueryValue(const QString &text, bool gb18030)
{
    // Runs of ASCII and of other characters are escaped separately: "a 中" becomes "a%20" followed
    // by %D6%D0 in GB 18030, or by %E4%B8%AD in UTF-8.
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        const bool ascii = text.at(i).unicode() < 0x80;
        while (end < text.size() && (text.at(end).unicode() < 0x80) == ascii)
            ++end;
        const QString run = text.mid(i, end - i);
        if (ascii) {
            out += QString::fromLatin1(QUrl::toPercentEncoding(run));
        } else {
            const QString escaped = gb18030 ? VTCharsetConvert::encodeStringFromGB2312URLString(run)
                                            : VTCharsetConvert::encodeStringFromUTF8URLString(run);
            // One run that can't be encoded voids the whole result, so the caller can start over
            // in the other charset and never mixes the two in one value.
            if (escaped.isEmpty())
                return QString();
            out += escaped;
        }
        i = end;
    }
    return out;
}

} // namespace

ReaderTextMenu::ReaderTextMenu(Host host, QObject *parent) : QObject(parent), mHost(std::move(host))
{
    // The actions are this object's children, and the order of the calls below is their order in
    // the list. The host was moved into mHost, so the conditions must read the member and not the
    // parameter.
    const auto add = [this](const QString &title, std::function<void()> run) {
        auto *action = new QAction(title, this);
        connect(action, &QAction::triggered, this, std::move(run));
        mActions.append(action);
    };
    add(QStringLiteral("拷贝"), [this] { copy(selection()); });
    if (mHost.phrase)
        add(QStringLiteral("收藏"), [this] { saveAsPhrase(selection()); });
    if (mHost.share) {
        add(QStringLiteral("微博"), [this] {
            const QString text = selection();
            if (text.isEmpty() || !mWebView)
                return;
            // The picture comes through a callback that may run after this object is gone, hence
            // the guard. The text is read beforehand, so it is the selection at the moment of the
            // choice.
            QPointer<ReaderTextMenu> guard(this);
            mWebView->getCurrentHtmlSelectedImage([guard, text](const QImage &image) {
                if (guard)
                    guard->share(text, image);
            });
        });
    }
    if (mHost.search)
        add(QStringLiteral("搜索"), [this] { search(selection()); });
}

ReaderTextMenu::~ReaderTextMenu()
{
    // The web view was given actions that die with this object, so they are taken off it first.
    uninstall();
}

void ReaderTextMenu::install(VTWebView *webView)
{
    mWebView = webView;
    if (mWebView)
        mWebView->setCustomMenuActions(mActions);
}

void ReaderTextMenu::uninstall()
{
    if (mWebView)
        mWebView->setCustomMenuActions({});
    mWebView = nullptr;
}

QString ReaderTextMenu::selection() const
{
    return mWebView ? mWebView->getCurrentHtmlSelectedString() : QString();
}

void ReaderTextMenu::copy(const QString &selection)
{
    const QString text = NSStringFilter::filterControlString(selection);
    if (text.isEmpty()) {
        if (mHost.askToOpenCopiedLink && mHost.message)
            mHost.message(QStringLiteral("无内容"));
        return;
    }
    // A host that asks about links gets the filtered text on the clipboard; for others the
    // filtered form only decides whether there is anything to copy, and the selection goes in
    // unchanged.
    QGuiApplication::clipboard()->setText(mHost.askToOpenCopiedLink ? text : selection);
    if (mHost.message)
        mHost.message(QStringLiteral("拷贝到剪切板成功！"));
    if (!mHost.askToOpenCopiedLink || !mHost.openInBrowser)
        return;
    const QString address = linkInCopiedText(text);
    if (address.isNull())
        return;
    // The alert waits for an answer, and this object may be destroyed meanwhile; the guard is
    // tested before mHost is touched. Answer 1 is the open button.
    QPointer<ReaderTextMenu> guard(this);
    const int answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("使用内部浏览器打开该链接？"), QString(),
                                                   QStringLiteral("取消"), QStringLiteral("打开"));
    if (answer == 1 && guard)
        mHost.openInBrowser(address);
}

void ReaderTextMenu::saveAsPhrase(const QString &selection)
{
    // No value means that nothing was attempted, so no message is shown; true and false each have
    // their own.
    const std::optional<bool> saved = savePhrase(selection);
    if (saved && mHost.message)
        mHost.message(*saved ? QStringLiteral("保存到回帖列表成功！") : QStringLiteral("保存到回帖列表失败！"));
}

void ReaderTextMenu::share(const QString &selection, const QImage &image)
{
    if (!mHost.share)
        return;
    auto item = WBShareItemPtr::create(selection, image);
    if (!item->isNULL())
        mHost.share(item);
}

void ReaderTextMenu::search(const QString &selection)
{
    const QString text = NSStringFilter::filterControlString(selection);
    if (text.isEmpty())
        return;
    qDebug().noquote() << QStringLiteral("customMenuBaiDuTextSearch：%1").arg(text);
    const QUrl url = searchURL(text);
    // The address is passed on fully encoded, so that the GB 18030 escapes in the query reach the
    // host unchanged.
    if (url.isValid() && mHost.openInBrowser)
        mHost.openInBrowser(url.toString(QUrl::FullyEncoded));
    else
        NLBaseAlert::SystemAlert(QStringLiteral("不能搜索！"));
}

QString ReaderTextMenu::linkInCopiedText(const QString &copied)
{
    // Text of kLinkTextLimit characters or more is not examined for a link.
    if (copied.size() >= kLinkTextLimit)
        return QString();
    const QString text = NSStringFilter::filterAllWarningString(copied);
    const bool scheme = text.contains(QLatin1String("http://")) || text.contains(QLatin1String("https://"));
    if (!scheme || !text.contains(QLatin1String("//")) || !text.contains(QLatin1Char('.')))
        return QString();
    // A strict parse can refuse characters that have to be escaped, so a failed address gets a
    // second try in its UTF-8 escaped form. Either way a host is required.
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        url = QUrl(VTCharsetConvert::encodeStringFromUTF8URLString(text), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QString();
    // The filtered text is returned, not the escaped form that the second try may have needed.
    return text;
}

QString ReaderTextMenu::phraseDescription(const QString &selection)
{
    QString des = NSStringFilter::filterControlString(selection);
    // Filtering comes before the length test, so removed characters don't use up the limit, and is
    // repeated on the shortened text.
    if (des.size() > kPhraseDescriptionLength)
        des = NSStringFilter::filterControlString(des.left(kPhraseDescriptionLength));
    return des;
}

std::optional<bool> ReaderTextMenu::savePhrase(const QString &selection)
{
    if (selection.isEmpty())
        return std::nullopt;
    std::unique_ptr<BBSComWordManager> manager = BBSComWordManager::customWordManager();
    if (!manager)
        return std::nullopt;
    auto word = BBSComWordPtr::create();
    // The content keeps the whole selection; only the description is filtered and shortened.
    word->setContent(selection);
    word->setDes(phraseDescription(selection));
    manager->addWord(word);
    return manager->update();
}

QString ReaderTextMenu::partnerCode()
{
    const QString code = platform::UserDefaults::standardUserDefaults().value(QString::fromLatin1(kPartnerCodeKey)).toString();
    // An unset code and an empty one both fall back to the default.
    return code.isEmpty() ? QString::fromLatin1(kDefaultPartnerCode) : code;
}

QUrl ReaderTextMenu::searchURL(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    // GB 18030 is tried first and UTF-8 only when that fails for some run. If both fail the URL is
    // invalid, and search shows its alert instead of opening anything.
    QString value = escapeQueryValue(text, true);
    if (value.isNull())
        value = escapeQueryValue(text, false);
    if (value.isNull())
        return QUrl();
    // The partner code is escaped because it sits inside the path: a slash in it becomes %2F and
    // can't start a new segment.
    const QString address = QStringLiteral("http://") + ServiceHosts::host(ServiceHosts::Service::WebSearch)
        + QStringLiteral("/ssid=0/from=") + QString::fromLatin1(QUrl::toPercentEncoding(partnerCode()))
        + QStringLiteral("/bd_pade_type/s?word=") + value;
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}
