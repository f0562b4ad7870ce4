#include "FuzzSupport.h"

#include "forum/rules/BBSParserCenter.h"
#include "foundation/PropertyList.h"
#include "platform/KeyedArchive.h"

#include <QCryptographicHash>
#include <QDataStream>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void start()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing of the fuzzing may land in the user's own folders.
    static QTemporaryDir home;
    qputenv("DRAVIK_HOME", home.path().toUtf8());
    qputenv("DRAVIK_RESOURCES", DRAVIK_SOURCE_DIR "/resources");
    new QGuiApplication(argc, argv);
}

QByteArray sealedKeyedArchive(const QByteArray &payload)
{
    QByteArray archive("DRVKARCH");
    QDataStream out(&archive, QIODevice::Append);
    out << platform::KeyedArchive::formatVersion << quint32(QDataStream::Qt_6_4) << quint32(payload.size());
    const QByteArray sum = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    out.writeRawData(sum.constData(), int(sum.size()));
    out.writeRawData(payload.constData(), int(payload.size()));
    return archive;
}

BBSParserCenter *rules()
{
    static BBSParserCenter *center = [] {
        auto *made = new BBSParserCenter(false);
        const auto shipped = PropertyList::readFile(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/shell.plist"));
        if (!shipped) {
            std::fprintf(stderr, "fuzz: the shipped rule file does not read\n");
            std::abort();
        }
        made->setShell(*shipped);
        // The parsers that ask for the shared centre get this one, with no
        // refresh from the network.
        BBSParserCenter::setSharedInstanceForTesting(made);
        return made;
    }();
    return center;
}

} // namespace fuzz
