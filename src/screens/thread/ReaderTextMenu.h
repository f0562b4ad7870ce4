#pragma once

#include "screens/thread/WBShareItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QAction;
class VTWebView;

// The text menu of the reader's and the in-app browser's web views: copy
// ("拷贝"), save as a stock phrase ("收藏"), share ("微博") and web search
// ("搜索") of the page's selection. The items join the web view's context
// menu while the screen is on show (install) and leave it when it goes
// (uninstall). Every item does nothing on an empty selection.
//
// Main thread only.
class ReaderTextMenu : public QObject
{
    Q_OBJECT
public:
    struct Host
    {
        // Shows a short message (the thread screen's status message, the
        // browser's tip).
        std::function<void(const QString &text)> message;
        // Opens an address in the in-app browser.
        std::function<void(const QString &address)> openInBrowser;
        // Shares the selection; null leaves the item out.
        std::function<void(const WBShareItemPtr &item)> share;
        // The thread screen asks whether to open a copied address.
        bool askToOpenCopiedLink = false;
        bool phrase = true;
        bool search = true;
    };

    // The engine's partner code in the search address: a setting.
    static constexpr const char *kPartnerCodeKey = "WebSearchPartnerCode";
    static constexpr const char *kDefaultPartnerCode = "dk01";
    // A copied text this long or longer is never read as an address.
    static constexpr int kLinkTextLimit = 1024;
    // A phrase's description keeps this many characters.
    static constexpr int kPhraseDescriptionLength = 10;

    ReaderTextMenu(Host host, QObject *parent = nullptr);
    ~ReaderTextMenu() override;

    void install(VTWebView *webView);
    void uninstall();
    QList<QAction *> actions() const { return mActions; }

    // --- The items, on a selection ---
    void copy(const QString &selection);
    void saveAsPhrase(const QString &selection);
    void share(const QString &selection, const QImage &image);
    void search(const QString &selection);

    // --- Pure parts ---
    // The address a copied text holds, when it asks to be opened: shorter
    // than kLinkTextLimit, cleaned, with "http://" or "https://", "//" and
    // "." and a host. Null for anything else.
    static QString linkInCopiedText(const QString &copied);
    // The phrase of a selection: the whole text as content; as description
    // the text without line breaks and tabs, trimmed, cut to 10 characters
    // (and trimmed again) only when longer than 10.
    static QString phraseDescription(const QString &selection);
    // Saves the selection at the top of the reader's phrases. Nothing
    // (nullopt) without a selection or a phrase file; else whether it was
    // written.
    static std::optional<bool> savePhrase(const QString &selection);
    // The search engine's address for a text, the text escaped as a query
    // value in GB 18030 (UTF-8 when it can't be); invalid for an empty text.
    static QUrl searchURL(const QString &text);
    static QString partnerCode();

private:
    QString selection() const;

    Host mHost;
    QPointer<VTWebView> mWebView;
    QList<QAction *> mActions;
};
