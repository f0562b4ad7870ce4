#pragma once

#include "platform/MailComposer.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class VTMFMailComposeViewController;

// Hears how a mail composer ended. A screen that hands a mail to
// AppUtils::sendComposerMailForController adopts it.
class VTMFMailComposeViewControllerDelegate
{
public:
    virtual ~VTMFMailComposeViewControllerDelegate();
    // The composer has closed; `controller` is deleted soon after.
    virtual void mailComposeController(VTMFMailComposeViewController *controller,
                                       platform::MailComposer::Result result) = 0;
};

// The application's mail composer. Every mail the client writes (the shell's
// and the picture viewer's picture mail, the thread screen's recommendation,
// the application utilities' mail) goes through it to the platform's
// composer (platform::MailComposer::shared(): on a desktop the mail client,
// XdgMailComposer), and every one ends with signature().
//
// Its own look is for systems before version 7 only; from version 7 on, and
// so on a desktop, the platform's composer keeps its own look.
//
// Made on the heap for one mail: present() hands the mail over, and the
// object deletes itself once the platform's composer has told how it ended.
// A parent that goes first takes it along; the caller still hears the end.
// Main thread.
class VTMFMailComposeViewController : public QObject
{
    Q_OBJECT
public:
    using Result = platform::MailComposer::Result;

    // The line the client signs its mails with.
    static QString signature();
    // Whether mail can be written here at all.
    static bool canSendMail();

    explicit VTMFMailComposeViewController(QObject *parent = nullptr);
    ~VTMFMailComposeViewController() override;

    void setToRecipients(const QStringList &addresses) { mMessage.to = addresses; }
    void setCcRecipients(const QStringList &addresses) { mMessage.cc = addresses; }
    void setBccRecipients(const QStringList &addresses) { mMessage.bcc = addresses; }
    void setSubject(const QString &subject) { mMessage.subject = subject; }
    void setMessageBody(const QString &body, bool isHTML);
    void addAttachmentData(const QByteArray &data, const QString &mimeType, const QString &fileName);
    const platform::MailMessage &message() const { return mMessage; }

    // Hands the mail to the platform's composer; `done` hears how it ended,
    // once the composer has closed. Once only.
    void present(std::function<void(Result)> done);

    // The composer's look: loadView() forgets saved attributes,
    // viewDidLoad() applies the look (before system 7 only),
    // viewWillDisappear() puts saved attributes back.
    void loadView();
    void viewDidLoad();
    void viewWillDisappear();
    // Whether the composer takes the client's look rather than the
    // platform's: only before system version 7.
    static bool usesThemedLook();

    // The application's bar-button title attributes (normal state, and state
    // 2) as they were before the composer's look changed them, and whether
    // they were saved and are to be put back.
    QVariantMap oldBarBtnTextAttr;
    QVariantMap oldBarBtnTextAttr1;
    bool getAttr = false;

private:
    platform::MailMessage mMessage;
    bool mPresented = false;
};
