/*
 * Offers sharing without any social platform: an action sheet to copy the text, copy the link or
 * open it in the browser. The sheet is built from what the content holds, the choice is carried
 * out at once, and the outcome goes to the caller's handler. The registered app key serves to form
 * the callback scheme by which handleOpenURL() accepts a URL.
 */
#include "platform/LocalShareClient.h"

#include "platform/AlertPresenter.h"
#include "platform/UrlOpener.h"

#include <QClipboard>
#include <QGuiApplication>

namespace platform {
namespace {

// Answers false when the running application has no GUI or there is none, which the share sheet
// reports as a failure.
bool copyToClipboard(const QString &text)
{
    // Only a GUI application has a clipboard.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QGuiApplication::clipboard()->setText(text);
    return true;
}

} // namespace

void LocalShareClient::registerApp(const QString &appKey)
{
    mAppKey = appKey;
}

void LocalShareClient::connectPlatform(int platform, const QVariantMap &keys)
{
    // Nothing is sent anywhere, so the keys are not kept.
    Q_UNUSED(keys);
    // A platform connected twice is listed once, at its first place.
    if (!mPlatforms.contains(platform))
        mPlatforms.append(platform);
}

void LocalShareClient::showShareSheet(const ShareContent &content, ResultHandler done)
{
    const QString text = content.content.isEmpty() ? content.defaultContent : content.content;
    const QUrl link(content.url);
    const bool webLink = link.isValid() && (link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"));

    // Both lists grow in step, so a button's index is also its action's index. With a web link but
    // no text, index 0 is CopyLink and index 1 is Open.
    enum class Action { CopyText, CopyLink, Open };
    QStringList buttons;
    QList<Action> actions;
    if (!text.isEmpty()) {
        buttons << QString::fromUtf8(kCopyText);
        actions << Action::CopyText;
    }
    if (!content.url.isEmpty()) {
        buttons << QString::fromUtf8(kCopyLink);
        actions << Action::CopyLink;
    }
    if (webLink) {
        buttons << QString::fromUtf8(kOpenInBrowser);
        actions << Action::Open;
    }

    ShareResult result;
    // With nothing to offer no sheet is shown, and -1 ends as a cancel like any other index
    // outside the actions.
    const int index = buttons.isEmpty()
                          ? -1
                          : AlertPresenter::shared()->actionSheet(content.title, QString::fromUtf8(kCancel), QString(),
                                                                  buttons);
    if (index < 0 || index >= actions.size()) {
        result.state = ShareResult::State::Cancel;
    } else {
        bool ok = false;
        switch (actions.at(index)) {
        case Action::CopyText:
            ok = copyToClipboard(text);
            break;
        case Action::CopyLink:
            ok = copyToClipboard(content.url);
            break;
        case Action::Open:
            ok = UrlOpener::shared()->open(link);
            break;
        }
        result.state = ok ? ShareResult::State::Success : ShareResult::State::Fail;
        if (!ok)
            result.errorDescription = actions.at(index) == Action::Open ? QStringLiteral("无法打开链接")
                                                                        : QStringLiteral("无法使用剪贴板");
    }
    // The handler may be empty; otherwise it runs once, before this method returns, also after a
    // cancel.
    if (done)
        done(result);
}

bool LocalShareClient::handleOpenURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation,
                                     QObject *messagingDelegate)
{
    Q_UNUSED(sourceApplication);
    Q_UNUSED(annotation);
    Q_UNUSED(messagingDelegate);
    const QString scheme = callbackScheme();
    // Without a usable app key the scheme is empty and every URL is refused.
    return !scheme.isEmpty() && url.isValid() && url.scheme().compare(scheme, Qt::CaseInsensitive) == 0;
}

void LocalShareClient::setUserInfoUpdateHandler(UserInfoHandler handler)
{
    // Nobody signs in through the local client, so it is never called.
    mUserInfoHandler = std::move(handler);
}

QString LocalShareClient::callbackScheme() const
{
    if (mAppKey.isEmpty())
        return QString();
    for (const QChar c : mAppKey) {
        // isLetterOrNumber() alone would let letters of other scripts through, which a URL scheme
        // cannot hold. The key "Ab12" gives "shareab12", while "ab-12" gives an empty scheme.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return QString();
    }
    return QStringLiteral("share") + mAppKey.toLower();
}

} // namespace platform
