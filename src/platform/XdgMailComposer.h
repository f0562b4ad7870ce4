#pragma once

#include "platform/MailComposer.h"

#include <QString>
#include <QStringList>

namespace platform {

// Mail through the desktop's own mail client: `xdg-email` opens its
// compose window with the subject, the body and the attachments filled in,
// and the user sends it there. Mail can be written when `xdg-email` is on
// the path.
//
// Attachments are written to files of their own in the application's
// temporary folder, which the mail client reads when it sends; files left
// there for more than a day are removed by a later mail. The program gets
// its arguments as a list, never through a shell. A launch that ends well
// reports Sent (the mail is in the client's hands), one that fails or does
// not start reports Failed.
//
// Main thread.
class XdgMailComposer : public MailComposer
{
public:
    static constexpr const char *kProgram = "xdg-email";

    XdgMailComposer();

    bool canSendMail() const override;
    void compose(const MailMessage &message, std::function<void(Result)> done) override;

    // The program's path ("" when it is not on the path).
    QString program() const;
    // The arguments for a message whose attachments were written to `files`.
    static QStringList arguments(const MailMessage &message, const QStringList &files);

    // Where attachments are written (a folder per mail below it).
    QString attachmentFolder() const { return mFolder; }
    void setAttachmentFolder(const QString &folder) { mFolder = folder; }

private:
    // Writes the attachments into a new folder; false when one can't be.
    bool writeAttachments(const MailMessage &message, QStringList *files) const;
    void removeOldMails() const;

    QString mFolder;
};

} // namespace platform
