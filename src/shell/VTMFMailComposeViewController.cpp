#include "shell/VTMFMailComposeViewController.h"

#include "foundation/Utility.h"

#include <QPointer>

VTMFMailComposeViewControllerDelegate::~VTMFMailComposeViewControllerDelegate() = default;

QString VTMFMailComposeViewController::signature()
{
    return QStringLiteral("[发自桌面客户端-岚舟书简]");
}

bool VTMFMailComposeViewController::canSendMail()
{
    return platform::MailComposer::shared()->canSendMail();
}

VTMFMailComposeViewController::VTMFMailComposeViewController(QObject *parent) : QObject(parent) {}

VTMFMailComposeViewController::~VTMFMailComposeViewController() = default;

void VTMFMailComposeViewController::setMessageBody(const QString &body, bool isHTML)
{
    mMessage.body = body;
    mMessage.isHtml = isHTML;
}

void VTMFMailComposeViewController::addAttachmentData(const QByteArray &data, const QString &mimeType,
                                                      const QString &fileName)
{
    mMessage.attachments.append({data, mimeType, fileName});
}

void VTMFMailComposeViewController::present(std::function<void(Result)> done)
{
    if (mPresented)
        return;
    mPresented = true;
    loadView();
    viewDidLoad();
    QPointer<VTMFMailComposeViewController> self(this);
    platform::MailComposer::shared()->compose(mMessage, [self, done = std::move(done)](Result result) {
        if (self) {
            self->viewWillDisappear();
            self->deleteLater();
        }
        if (done)
            done(result);
    });
}

bool VTMFMailComposeViewController::usesThemedLook()
{
    return !Utility::IOSVersion70Late();
}

void VTMFMailComposeViewController::loadView()
{
    getAttr = false;
}

void VTMFMailComposeViewController::viewDidLoad()
{
    if (!usesThemedLook())
        return;
    // Before system 7 the composer's own bar would take the grey bar and the
    // application's bar buttons black and grey titles, the application's
    // attributes saved once (getAttr) and put back when it goes. The
    // platform's composer here is the mail client's own window: there is no
    // bar of ours in it, nor an application-wide bar-button look to change,
    // so nothing is saved and the client's look stays.
}

void VTMFMailComposeViewController::viewWillDisappear()
{
    if (!getAttr)
        return;
    getAttr = false;
    oldBarBtnTextAttr.clear();
    oldBarBtnTextAttr1.clear();
}
