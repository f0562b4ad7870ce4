#pragma once

#include <QString>
#include <QtGlobal>

// The status codes of the posting steps and what each form makes of a
// final status: the default message (used when the delegate gave none) and
// where messages go.
class PostingStatus
{
public:
    enum Code : qint32 {
        Done = 0,
        GoOn = 1, // no step has failed yet
        LoginFailed = 2,
        CannotPost = 3,
        NetworkError = 4,
        CannotPost2 = 5,
        Silent = 6,
        NoReplies = 7,
        NeedVerifyCode = 8,
        Failed = -1,
    };

    enum class Form { Reply, NewThread, Report };
    // Messages of the reply form go to the status-bar message; the others
    // to a system alert.
    enum class Channel { StatusBar, Alert };

    PostingStatus() = delete;

    // The default message of a final status; null for 0, 6, and for 8 in the
    // reply and new-thread forms (the verify-code exchange).
    static QString defaultMessage(Form form, qint32 status);
    static Channel channel(Form form) { return form == Form::Reply ? Channel::StatusBar : Channel::Alert; }
    // The text of a form that ended with no request.
    static QString noRequestMessage(Form form);
    // Whether the form copies the user's text before showing a failure.
    static bool copiesText(Form form, qint32 status);
};
