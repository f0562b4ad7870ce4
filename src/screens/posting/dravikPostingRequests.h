#pragma once

#include "forum/model/BBSModel.h"

#include <QList>
#include <QMap>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class HttpRequest;

// The forum service's posting interfaces: the requests the posting
// delegates build and how they read the answers. Every request is a form
// post with the account's session cookies set explicitly (the cookie store
// is left alone), no compressed answer asked for, and UTF-8 form values.
//
// A pending verify code travels as "params.vCode" together with the
// verify-code cookies of the account; the caller clears both once a request
// carries them.
class dravikPostingRequests
{
public:
    dravikPostingRequests() = delete;

    static constexpr double kUploadTimeoutSeconds = 120.0;

    // What a posting request carries besides its own fields.
    struct Session
    {
        QList<QNetworkCookie> cookies;
        // The pending verify code and its cookies; null when none.
        QString verifyCode;
        QList<QNetworkCookie> verifyCookies;
        QString userAgent;
    };

    // --- pictures ---
    // The multipart upload of a picture file to the photo host; null when
    // the file can't be read.
    static std::unique_ptr<HttpRequest> uploadRequest(const QString &localPath, const QList<QNetworkCookie> &cookies);
    // The picture's address from the upload's answer; null when the answer
    // names none (the console gets "update image error:<answer>").
    static QString uploadResult(const HttpRequest &request);

    // --- new threads ---
    // "params.content" of a new thread.
    static QString composeContent(const QString &text);
    static std::unique_ptr<HttpRequest> composeRequest(const QString &boardId, const QString &title,
                                                       const QString &text, const Session &session);
    // The answer's status and message (PostingStatus codes).
    static QString composeResult(const QByteArray &body, qint32 *status);

    // --- replies ---
    // Null without a reply address or fields.
    static std::unique_ptr<HttpRequest> replyRequest(const QString &replyURL,
                                                     const QMap<QString, QString> &replyParams,
                                                     const QString &text, const QString &referer,
                                                     const Session &session);
    // `activate` is set when the service says the account is not activated.
    static QString replyResult(const QByteArray &body, qint32 *status, bool *activate);

    // --- reports ---
    // The board id and thread id of a thread address; null parts when the
    // address has none.
    static QPair<QString, QString> reportIds(const QString &address);
    static QString reportResult(const QByteArray &body, qint32 *status);

    // --- shared ---
    // The quote that opens a reply to a floor: poster, time and text, each
    // escaped as HTML text, joined by line-break entities.
    static QString doCustomReply(const BBSPostPtr &post);
    // Whether a result text says the post went through: "成功", but not
    // "不成功", "未成功" or anything with "失败".
    static bool saysSuccess(const QString &message);
    // An answer's text: UTF-8 when it is valid UTF-8, else GBK; null for no
    // bytes or bytes neither reads.
    static QString answerText(const QByteArray &body);
    // The answer as a JSON object; nullopt when it is not one.
    static std::optional<QVariantMap> answerObject(const QByteArray &body);
    // "a=1&b=2" with UTF-8 percent escapes, in the order given.
    static QByteArray formBody(const QList<QPair<QString, QString>> &fields);
};
