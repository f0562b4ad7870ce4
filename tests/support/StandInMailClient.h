#pragma once

#include "platform/MailComposer.h"
#include "platform/XdgMailComposer.h"
#include "support/TestSupport.h"

#include <QByteArrayList>
#include <QList>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace test {

// A stand-in `xdg-email` first on the path for its lifetime: it records
// the arguments of each launch and ends with the exit code it was given.
class StandInMailClient
{
public:
    explicit StandInMailClient(int exitCode = 0)
    {
        setExitCode(exitCode);
        mPath = std::make_unique<ScopedEnv>("PATH", (mDir.path() + QLatin1Char(':')).toLocal8Bit() + qgetenv("PATH"));
    }

    // The next launches end with this code.
    void setExitCode(int code)
    {
        QFile script(mDir.filePath(QStringLiteral("xdg-email")));
        script.open(QIODevice::WriteOnly | QIODevice::Truncate);
        // One file per launch, named by the time; each argument ends with a NUL.
        script.write("#!/bin/sh\n"
                     "f='" + mDir.path().toLocal8Bit() + "/launch-'$(date +%s%N)\n"
                     "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$f\"\n"
                     "exit " + QByteArray::number(code) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The arguments of each launch, in order.
    QList<QStringList> launches() const
    {
        QList<QStringList> out;
        const QStringList files = QDir(mDir.path()).entryList({QStringLiteral("launch-*")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            QByteArrayList parts = readFile(mDir.filePath(file)).split('\0');
            parts.removeLast();
            QStringList arguments;
            for (const QByteArray &part : parts)
                arguments << QString::fromLocal8Bit(part);
            out << arguments;
        }
        return out;
    }

    QString folder() const { return mDir.path(); }

private:
    QTemporaryDir mDir;
    std::unique_ptr<ScopedEnv> mPath;
};

// The desktop's mail composer (XdgMailComposer) as the shared one for its
// lifetime.
class ScopedDesktopMailComposer
{
public:
    ScopedDesktopMailComposer()
        : mPrevious(platform::MailComposer::setShared(std::make_shared<platform::XdgMailComposer>()))
    {
    }
    ~ScopedDesktopMailComposer() { platform::MailComposer::setShared(mPrevious); }
    ScopedDesktopMailComposer(const ScopedDesktopMailComposer &) = delete;
    ScopedDesktopMailComposer &operator=(const ScopedDesktopMailComposer &) = delete;

private:
    std::shared_ptr<platform::MailComposer> mPrevious;
};

} // namespace test
