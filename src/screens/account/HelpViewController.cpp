#include "screens/account/HelpViewController.h"

#include "forum/model/Settings.h"
#include "foundation/UIColorEx.h"
#include "foundation/Utility.h"
#include "platform/AppFolders.h"
#include "platform/UrlOpener.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"
#include "screens/thread/VTWebView.h"

#include <QFile>
#include <QFileInfo>

const QString HelpViewController::kPageResource = QStringLiteral("HelpPage.html");

HelpViewController::HelpViewController(QObject *parent) : BaseModalViewController(parent)
{
    setPreferredContentSize(QSize(700, 500));
    setTitle(QStringLiteral("使用帮助 版本(%1)").arg(Utility::appVersion()));
}

HelpViewController::~HelpViewController() = default;

QString HelpViewController::pageHtml(const QString &page, bool night)
{
    const QString placeholder = QStringLiteral("%@");
    QString html = page;
    const QStringList values = {night ? QStringLiteral("#181818") : QStringLiteral("#fff"),
                                night ? QStringLiteral("#aaa") : QStringLiteral("#000")};
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = html.indexOf(placeholder, from);
        if (at < 0)
            break;
        html.replace(at, placeholder.size(), value);
        from = at + value.size();
    }
    return html;
}

bool HelpViewController::opensOutside(const QUrl &url, ReaderNavigationType type)
{
    const QString scheme = url.scheme().toLower();
    return type == ReaderNavigationType::LinkClicked
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool HelpViewController::webViewShouldStartLoad(ReaderWebView *, const QUrl &url, ReaderNavigationType type)
{
    if (!opensOutside(url, type))
        return true;
    platform::UrlOpener::shared()->open(url);
    return false;
}

void HelpViewController::loadView()
{
    auto *view = new QWidget;
    mWebView = new VTWebView(view);
    setView(view);
}

void HelpViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    AccountViews::onResize(view(), [this] { mWebView->setGeometry(view()->rect()); });
    mWebView->setPageDelegate(this);
    const QColor background = Settings::defaultSetting()->backgroundColor2();
    platform::View::setBackgroundColor(view(), background);
    mWebView->setPageBackgroundColor(background);
    const QString path = platform::AppFolders::resource(kPageResource);
    QFile file(path);
    const QString page = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    mWebView->loadHTMLString(pageHtml(page, Settings::defaultSetting()->night()),
                             QUrl::fromLocalFile(QFileInfo(path).absolutePath() + u'/'));
    updateFromTheme();
}

void HelpViewController::updateFromTheme()
{
    if (!mWebView)
        return;
    Settings *settings = Settings::defaultSetting();
    mWebView->setPageBackgroundColor(settings->backgroundColor2());
    mWebView->evaluateJavaScript(QStringLiteral("document.body.style.color = \"%1\";document.body.style.background "
                                                "= \"%2\";document.body.className=\"%3\";")
                                     .arg(UIColorEx::htmlHexString(settings->frontColor()),
                                          UIColorEx::htmlHexString(settings->backgroundColor2()),
                                          settings->threadCssModel()));
}

void HelpViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    setUpImageBackButton();
}
