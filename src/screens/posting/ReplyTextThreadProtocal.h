#pragma once

#include "screens/posting/PostingTypes.h"

#include <QString>

class BBSPostImage;
class ReplyTextViewController;

// The reply form's delegate: it makes sure of a login, uploads pictures,
// builds the reply request and judges the answer. Every method is optional:
// the defaults answer nullopt, which the form takes as "not answered".
//
// The status is the posting status code (PostingStatus) that each step
// writes through the pointer; messages are the return values.
class ReplyTextThreadProtocal
{
public:
    virtual ~ReplyTextThreadProtocal() = default;

    // A ready request for the text; the login and request steps are skipped
    // unless the status is left at 1.
    virtual PostRequestAnswer postReplyContentToServer(const QString &text, qint32 *status) { return std::nullopt; }
    // The login step: a message, and the status 1 when a login is in force.
    virtual std::optional<QString> ReplyPostWithHandleLogin(ReplyTextViewController *form, qint32 *status)
    {
        return std::nullopt;
    }
    // Uploads the picture and stores its address in it; true when uploaded.
    virtual std::optional<bool> ReplyPostInsertImage(ReplyTextViewController *form, BBSPostImage *image,
                                                     bool isLocal, qint32 *status)
    {
        return std::nullopt;
    }
    // The request for the text.
    virtual PostRequestAnswer ReplyPostRequestMessage(ReplyTextViewController *form, const QString &text,
                                                      QString *message, qint32 *status)
    {
        return std::nullopt;
    }
    // Judges the finished request: the message to show.
    virtual std::optional<QString> ReplyPostHandleResult(ReplyTextViewController *form, HttpRequest *request,
                                                         qint32 *status)
    {
        return std::nullopt;
    }
    // The user left the form.
    virtual void ReplyPostCancel(ReplyTextViewController *form) {}
    // The post succeeded.
    virtual void ReplyPostFinish(ReplyTextViewController *form) {}
    // Asks the user for a verify code, kept for the next request; true when
    // one was typed.
    virtual std::optional<bool> getVerifyCode(ReplyTextViewController *form) { return std::nullopt; }
};
