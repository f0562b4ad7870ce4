#include "screens/posting/dravikPostingRequests.h"

#include "forum/model/BBSPost.h"
#include "forum/parsers/dravikActionTrace.h"
#include "forum/parsers/dravikPostThreadParser.h"
#include "forum/session/dravikEndpoints.h"
#include "foundation/IcuRegex.h"
#include "foundation/NSStringFilter.h"
#include "foundation/Utility.h"
#include "foundation/VTCharsetConvert.h"
#include "screens/thread/ReaderFloorActions.h"
#include "foundation/net/HttpRequest.h"
#include "foundation/net/ServiceHosts.h"
#include "screens/thread/ThreadPageHtml.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUuid>

namespace {

const QString kServerError = QStringLiteral("抱歉，服务器出错，该错误信息已经被记录.");

// The common set-up of a posting form post.
void preparePost(HttpRequest &request, const QList<QNetworkCookie> &cookies)
{
    request.setRequestMethod("POST");
    request.setAllowCompressedResponse(false);
    request.setUseCookiePersistence(false);
    request.setRequestCookies(cookies);
}

QString messageOf(const QVariantMap &object, QVariant *errorCode)
{
    QString message = object.value(QStringLiteral("message")).toString();
    const QVariant data = object.value(QStringLiteral("data"));
    if (message.isEmpty() && data.typeId() == QMetaType::QVariantMap) {
        const QVariantMap inner = data.toMap();
        message = inner.value(QStringLiteral("message")).toString();
        if (errorCode)
            *errorCode = inner.value(QStringLiteral("error_code"));
    }
    return message;
}

QString codeText(const QVariant &code)
{
    if (code.typeId() == QMetaType::Double)
        return QString::number(code.toDouble(), 'f', 0);
    return code.toString();
}

} // namespace

std::unique_ptr<HttpRequest> dravikPostingRequests::uploadRequest(const QString &localPath,
                                                                  const QList<QNetworkCookie> &cookies)
{
    QFile file(localPath);
    if (localPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = file.readAll();

    QUrl url(ServiceHosts::root(ServiceHosts::Service::Upload));
    url.setPath(QStringLiteral("/photo"));
    url.setQuery(QStringLiteral("act=uploadphoto&watermark=1"));
    auto request = std::make_unique<HttpRequest>(url);
    preparePost(*request, cookies);
    request->setTimeOutSeconds(kUploadTimeoutSeconds);

    // The browser's header names travel as fields of the body.
    const QString www = dravikEndpoints::mainRoot();
    const QList<QPair<QByteArray, QByteArray>> fields = {
        {"Accept-Encoding", "sdch"},
        {"Referer", (www + QStringLiteral("/new/includes/yui_insertPics_newStyle.asp?rowNum=0&pUrl=upload")).toUtf8()},
        {"Origin", www.toUtf8()},
        {"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
        {"gid", ""},
        {"app", "bbs"},
    };
    const QByteArray boundary = "----dravik" + QUuid::createUuid().toRfc4122().toHex();
    QByteArray body;
    for (const auto &field : fields) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.first + "\"\r\n\r\n"
                + field.second + "\r\n";
    }
    QByteArray fileName = QFileInfo(localPath).fileName().toUtf8();
    fileName.replace('"', "");
    const QByteArray type = localPath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "image/png" : "image/jpeg";
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
            + "\"\r\nContent-Type: " + type + "\r\n\r\n" + data + "\r\n--" + boundary + "--\r\n";
    request->addRequestHeader("Content-Type", "multipart/form-data; boundary=" + boundary);
    request->setPostBody(body);
    return request;
}

QString dravikPostingRequests::uploadResult(const HttpRequest &request)
{
    const QByteArray body = request.responseData();
    if (body.isEmpty())
        return QString();
    QString address;
    if (auto parser = dravikPostThreadParser::initWithGBKData<dravikPostThreadParser>(body))
        address = parser->parserPostImageResult();
    if (address.isEmpty()) {
        qInfo().noquote() << QStringLiteral("update image error:%1").arg(answerText(body).left(500));
        return QString();
    }
    return address;
}

QString dravikPostingRequests::composeContent(const QString &text)
{
    return text + QStringLiteral("   \n");
}

std::unique_ptr<HttpRequest> dravikPostingRequests::composeRequest(const QString &boardId, const QString &title,
                                                                   const QString &text, const Session &session)
{
    const QString content = composeContent(text);
    const QString trace = dravikActionTrace::make(Utility::datetime13());
    const QString action = dravikActionTrace::composeValue(trace, content, text, session.userAgent);

    QUrl url(dravikEndpoints::forumRoot());
    url.setPath(QStringLiteral("/api"));
    url.setQuery(QStringLiteral("method=bbs.ice.compose"));
    auto request = std::make_unique<HttpRequest>(url);
    QList<QNetworkCookie> cookies = session.cookies;
    QList<QPair<QString, QString>> fields;
    if (!session.verifyCode.isNull()) {
        fields.append({QStringLiteral("params.vCode"), session.verifyCode});
        cookies += session.verifyCookies;
    }
    preparePost(*request, cookies);
    request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->addRequestHeader("Referer", (dravikEndpoints::forumRoot() + QStringLiteral("compose.jsp?item=")).toUtf8()
                                             + QUrl::toPercentEncoding(boardId));
    request->addRequestHeader("Origin", dravikEndpoints::mainRoot().toUtf8());
    request->addRequestHeader("Accept-Encoding", "sdch");
    fields += {
        {QStringLiteral("params.item"), boardId},
        {QStringLiteral("params.subitem"), QString()},
        {QStringLiteral("params.title"), title},
        {QStringLiteral("params.content"), content},
        // The service reads the key with this spelling.
        {QStringLiteral("parmas.bScore"), QStringLiteral("true")},
        {QStringLiteral("params.action"), action},
    };
    request->setPostBody(formBody(fields));
    return request;
}

QString dravikPostingRequests::composeResult(const QByteArray &body, qint32 *status)
{
    *status = -1;
    QString message = QStringLiteral("发帖失败");
    if (const std::optional<QVariantMap> object = answerObject(body)) {
        message = messageOf(*object, nullptr);
        const bool success = object->value(QStringLiteral("success")).toBool();
        if (message.contains(QStringLiteral("验证码"))) {
            // Asked for a verify code: nothing was posted yet, whatever
            // "success" says.
            *status = 8;
        } else if (success) {
            // The thread stands, with the service's own word on it ("已提交，
            // 审核后显示") when it gave one: asking again would post it twice.
            *status = 0;
            if (message.isEmpty())
                message = QStringLiteral("发帖成功");
        } else if (saysSuccess(message)) {
            *status = 0;
        }
    }
    if (message.contains(QLatin1Char('<')) && message.contains(QLatin1Char('>')))
        message = QTextDocumentFragment::fromHtml(message).toPlainText();
    return message;
}

std::unique_ptr<HttpRequest> dravikPostingRequests::replyRequest(const QString &replyURL,
                                                                 const QMap<QString, QString> &replyParams,
                                                                 const QString &text, const QString &referer,
                                                                 const Session &session)
{
    const QUrl url(replyURL, QUrl::StrictMode);
    if (replyURL.isEmpty() || !url.isValid())
        return nullptr;
    // A page without the reply menu names neither board nor thread: the
    // service could not tell where the reply goes.
    if (replyParams.value(QStringLiteral("params.item")).isEmpty()
        || replyParams.value(QStringLiteral("params.artId")).isEmpty())
        return nullptr;
    auto request = std::make_unique<HttpRequest>(url);

    QList<QPair<QString, QString>> fields;
    for (auto it = replyParams.cbegin(); it != replyParams.cend(); ++it) {
        QString value = it.value();
        if (it.key() == QLatin1String("params.action"))
            value = dravikActionTrace::replyValue(value, text, session.userAgent);
        fields.append({it.key(), value});
    }
    fields.append({QStringLiteral("params.content"), text});
    if (!text.isEmpty())
        fields.append({QStringLiteral("params.title"), text});
    QList<QNetworkCookie> cookies = session.cookies;
    if (!session.verifyCode.isNull()) {
        fields.append({QStringLiteral("params.vCode"), session.verifyCode});
        cookies += session.verifyCookies;
    }
    preparePost(*request, cookies);
    QString origin = dravikEndpoints::forumRoot();
    origin.chop(1);
    request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->addRequestHeader("Referer", referer.toUtf8());
    request->addRequestHeader("Origin", origin.toUtf8());
    request->addRequestHeader("X-Requested-With", "XMLHttpRequest");
    // Only what the client reads as it comes: a compressed answer would be
    // unreadable, and a successful reply would look like a server error.
    request->addRequestHeader("Accept-Encoding", "sdch");
    request->addRequestHeader("Accept-Language", "zh-CN,zh;q=0.8,en;q=0.6");
    request->addRequestHeader("Accept", "application/json, text/javascript, */*; q=0.01");
    request->setPostBody(formBody(fields));
    return request;
}

QString dravikPostingRequests::replyResult(const QByteArray &body, qint32 *status, bool *activate)
{
    if (activate)
        *activate = false;
    *status = -1;
    const std::optional<QVariantMap> object = answerObject(body);
    if (!object)
        return kServerError;
    QVariant errorCode;
    QString message = messageOf(*object, &errorCode);
    if (saysSuccess(message)) {
        *status = 0;
    } else if (message.contains(QStringLiteral("验证码"))) {
        *status = 8;
    } else if (message.contains(QStringLiteral("先喝杯茶喘口气"))) {
        message = QStringLiteral("这么快又有话要说？先喝杯茶喘口气吧");
    } else if (codeText(errorCode).contains(QStringLiteral("-111"))) {
        message = QStringLiteral("本版只允许版块成员才能发帖，您可以申请加入");
    } else if (message.contains(QStringLiteral("未激活"))) {
        if (activate)
            *activate = true;
    }
    return message.isEmpty() ? kServerError : message;
}

QPair<QString, QString> dravikPostingRequests::reportIds(const QString &address)
{
    // Each part stops at "/": a greedy \S+ would run on into the path.
    const IcuRegex post(QRegularExpression::escape(ServiceHosts::forumHost())
                        + QStringLiteral("/post-([^/\\s]+)-([^/\\s]+)-\\d+\\.shtml"));
    IcuRegex::Match match = post.match(address);
    QString board = match.captured(1);
    QString thread = match.captured(2);
    if (!board.isEmpty() && !thread.isEmpty())
        return {board, thread};

    QString bare = address;
    if (bare.startsWith(QLatin1String("http://")))
        bare.remove(0, 7);
    const qsizetype parts = bare.split(QLatin1Char('/')).size();
    static const IcuRegex six(QStringLiteral("tent/([^/\\s]+)/\\d+/(\\d+)\\.shtml"));
    static const IcuRegex other(QStringLiteral("tent/([^/\\s]+)/(\\d+)\\.shtml"));
    match = (parts == 6 ? six : other).match(bare);
    return {match.captured(1), match.captured(2)};
}

QString dravikPostingRequests::reportResult(const QByteArray &body, qint32 *status)
{
    const QString answer = NSStringFilter::filterAllWarningString(answerText(body));
    if (answer.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0) {
        *status = 0;
        return QStringLiteral("举报成功");
    }
    if (answer == QLatin1String("1")) {
        *status = 0;
        return QStringLiteral("提交成功");
    }
    *status = -1;
    return QStringLiteral("举报失败");
}

QString dravikPostingRequests::doCustomReply(const BBSPostPtr &post)
{
    return ReaderFloorActions::replyQuote(post);
}

bool dravikPostingRequests::saysSuccess(const QString &message)
{
    return message.contains(QStringLiteral("成功")) && !message.contains(QStringLiteral("不成功"))
           && !message.contains(QStringLiteral("未成功")) && !message.contains(QStringLiteral("失败"));
}

QString dravikPostingRequests::answerText(const QByteArray &body)
{
    if (body.isEmpty())
        return QString();
    QString text = VTCharsetConvert::stringFromUTF8Data(body);
    if (text.isNull())
        text = VTCharsetConvert::UTF8FromGBKData(body);
    return text;
}

std::optional<QVariantMap> dravikPostingRequests::answerObject(const QByteArray &body)
{
    const QString text = answerText(body);
    if (text.isEmpty())
        return std::nullopt;
    const QVariant value = Utility::ParserJSONString(text);
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

QByteArray dravikPostingRequests::formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &field : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(field.first) + '=' + QUrl::toPercentEncoding(field.second);
    }
    return body;
}
