#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace platform {

struct MailAttachment
{
    QByteArray data;
    QString mimeType;
    QString fileName;
};

struct MailMessage
{
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    bool isHtml = false;
    QList<MailAttachment> attachments;
};

// The mail composer: a screen where the user finishes and sends a mail.
// Main thread.
class MailComposer
{
public:
    enum class Result { Cancelled, Saved, Sent, Failed };

    virtual ~MailComposer();

    // Whether mail can be written on this machine at all.
    virtual bool canSendMail() const = 0;
    // Shows the composer with the message filled in; `done` hears how it
    // ended once it has closed.
    virtual void compose(const MailMessage &message, std::function<void(Result)> done) = 0;

    // The process-wide composer (an UnavailableMailComposer unless
    // replaced).
    static std::shared_ptr<MailComposer> shared();
    // Replaces the shared composer and answers the previous one; nullptr
    // goes back to the default.
    static std::shared_ptr<MailComposer> setShared(std::shared_ptr<MailComposer> composer);
};

} // namespace platform
