/*
 * Sends mail by writing the attachments to disk and starting the desktop's mail program with the
 * message as arguments. compose() first clears out old attachment folders, then writes the new
 * ones, builds the argument list from the paths written and starts a process that deletes itself
 * when done. The result comes from the process's signals through one shared callback, so it can
 * arrive after compose() has returned; early failures are reported before it returns.
 */
#include "platform/XdgMailComposer.h"

#include "platform/AppFolders.h"
#include "platform/PrivateFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <memory>

namespace platform {
namespace {

// 86400 seconds, counted from a mail folder's last change; the mail client may still read the
// files long after the launch has ended.
constexpr qint64 kKeepAttachmentsSeconds = 24 * 60 * 60;

// The attachment's file name without any folder; a missing or hidden name
// becomes a plain one of the same kind.
QString safeFileName(const QString &name, int index)
{
    // Dropping the folders keeps the write inside the mail's own folder. With index 0,
    // "docs/a.pdf" gives "a.pdf" and ".hidden.pdf" gives "attachment-1.pdf".
    const QString base = QFileInfo(name).fileName();
    if (!base.isEmpty() && !base.startsWith(QLatin1Char('.')))
        return base;
    const QString suffix = QFileInfo(base).suffix();
    return QStringLiteral("attachment-%1").arg(index + 1) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

// Addresses go as words of their own; one that would read as an option is
// no address.
void appendAddresses(QStringList *arguments, const char *option, const QStringList &addresses)
{
    // The option is repeated before each address. For "--cc" and the list " a ", "-b", "" the
    // result is "--cc", "a": the check for a dash comes after trimming, so leading spaces can't
    // hide one.
    for (const QString &address : addresses) {
        const QString trimmed = address.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('-')))
            continue;
        if (option)
            *arguments << QString::fromLatin1(option);
        *arguments << trimmed;
    }
}

} // namespace

XdgMailComposer::XdgMailComposer() : mFolder(AppFolders::temp() + QStringLiteral("/mail")) {}

QString XdgMailComposer::program() const
{
    return QStandardPaths::findExecutable(QString::fromLatin1(kProgram));
}

bool XdgMailComposer::canSendMail() const
{
    return !program().isEmpty();
}

QStringList XdgMailComposer::arguments(const MailMessage &message, const QStringList &files)
{
    QStringList arguments;
    appendAddresses(&arguments, "--cc", message.cc);
    appendAddresses(&arguments, "--bcc", message.bcc);
    arguments << QStringLiteral("--subject") << message.subject;
    arguments << QStringLiteral("--body") << message.body;
    for (const QString &file : files)
        arguments << QStringLiteral("--attach") << file;
    // The main recipients carry no option: a null option appends the bare addresses, after all the
    // options.
    appendAddresses(&arguments, nullptr, message.to);
    return arguments;
}

bool XdgMailComposer::writeAttachments(const MailMessage &message, QStringList *files) const
{
    if (message.attachments.isEmpty())
        return true;
    // A fresh folder for each mail means names can only clash within one message, and an earlier
    // mail's files are never overwritten while a client may still need them.
    const QString folder = mFolder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!PrivateFile::makeFolder(folder))
        return false;
    for (int i = 0; i < message.attachments.size(); ++i) {
        const MailAttachment &attachment = message.attachments.at(i);
        QString path = folder + QLatin1Char('/') + safeFileName(attachment.fileName, i);
        // Two attachments of one name each keep their own file.
        if (files->contains(path))
            path = folder + QLatin1Char('/') + QString::number(i + 1) + QLatin1Char('-')
                   + safeFileName(attachment.fileName, i);
        // On failure the files already written stay on disk; their folder goes with a later
        // removeOldMails().
        if (!PrivateFile::write(path, attachment.data))
            return false;
        *files << path;
    }
    return true;
}

void XdgMailComposer::removeOldMails() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFileInfoList folders = QDir(mFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        // Only folders directly below mFolder are looked at, and one exactly a day old is kept.
        if (folder.lastModified().toUTC().secsTo(now) > kKeepAttachmentsSeconds)
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

void XdgMailComposer::compose(const MailMessage &message, std::function<void(Result)> done)
{
    // Reported once, whatever the process says and in which order.
    auto report = std::make_shared<std::function<void(Result)>>(std::move(done));
    const auto finish = [report](Result result) {
        if (!*report)
            return;
        // The stored callback is emptied before the call, so a second report, even one made from
        // inside the callback, finds nothing to run. An empty `done` ends at the test above.
        const std::function<void(Result)> callback = std::move(*report);
        *report = nullptr;
        callback(result);
    };

    const QString path = program();
    removeOldMails();
    QStringList files;
    if (path.isEmpty() || !writeAttachments(message, &files)) {
        finish(Result::Failed);
        return;
    }

    // The process has no parent and outlives this call; whichever handler ends it must call
    // deleteLater().
    auto *process = new QProcess;
    process->setProgram(path);
    process->setArguments(arguments(message, files));
    // The program gets no input and its output is dropped, so it neither waits on this program's
    // terminal nor writes to it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, finish](int code, QProcess::ExitStatus status) {
        // A crash can leave any exit code, so the code counts only after a normal exit.
        finish(status == QProcess::NormalExit && code == 0 ? Result::Sent : Result::Failed);
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        // A crash or a lost pipe still ends in finished(); a start that
        // failed never does.
        if (error != QProcess::FailedToStart)
            return;
        finish(Result::Failed);
        process->deleteLater();
    });
    process->start();
}

} // namespace platform
