#pragma once

#include "screens/posting/PostingTypes.h"

#include <QString>

class BBSPostImage;
class NewThreadViewController;

// The new-thread form's delegate. The picture, request and result steps
// are required; the login step is optional (nullopt: not answered).
class PostNewThreadProtocal
{
public:
    virtual ~PostNewThreadProtocal() = default;

    // Uploads the picture and stores its address in it; true when uploaded.
    virtual bool PostNewThreadInsertImage(NewThreadViewController *form, BBSPostImage *image, bool isLocal,
                                          qint32 *status) = 0;
    // The request for the text, or null.
    virtual std::unique_ptr<HttpRequest> PostNewThreadRequestMessage(NewThreadViewController *form,
                                                                     const QString &text, QString *message,
                                                                     qint32 *status) = 0;
    // Judges the finished request: the message to show.
    virtual QString PostNewThreadHandleResult(NewThreadViewController *form, HttpRequest *request,
                                              qint32 *status) = 0;
    // The login step: a message, and the status 1 when a login is in force.
    virtual std::optional<QString> PostNewThreadWithHandleLogin(NewThreadViewController *form, qint32 *status)
    {
        return std::nullopt;
    }
    virtual void PostNewThreadCancel(NewThreadViewController *form) {}
    virtual void PostNewThreadFinish(NewThreadViewController *form) {}
};
