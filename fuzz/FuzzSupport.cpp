/*
 * Sets up the process for a fuzz program and turns raw inputs into archives or pages.
 * LLVMFuzzerInitialize runs once before the first input and keeps a fixed order: the application,
 * the rules if asked for, then the program's setUp, which can rely on both. After that, the first
 * byte of an input makes a choice and the rest is the content.
 */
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
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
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
    // Append makes the stream write after the eight-byte mark instead of over it.
    QDataStream out(&archive, QIODevice::Append);
    out << platform::KeyedArchive::formatVersion << quint32(QDataStream::Qt_6_4) << quint32(payload.size());
    const QByteArray sum = QCryptographicHash::hash(payload, QCryptographicHash::Sha256);
    out.writeRawData(sum.constData(), int(sum.size()));
    out.writeRawData(payload.constData(), int(payload.size()));
    return archive;
}

ArchiveInput archiveInput(const uint8_t *data, size_t size)
{
    // pick() moves data and size past the first byte, so it must run before bytes(). A first byte
    // of 8 gives a raw archive, 9 a sealed one.
    const bool raw = pick(data, size, 4) == 0;
    const QByteArray payload = bytes(data, size);
    return {raw ? payload : sealedKeyedArchive(payload), raw};
}

void readAsPage(const uint8_t *data, size_t size, std::initializer_list<Page> pages)
{
    // The list must not be empty, as its size is the divisor. With four pages, byte 6 picks the
    // third.
    const Page &page = pages.begin()[pick(data, size, int(pages.size()))];
    page.read(bytes(data, size), page.url);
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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    if (fuzz::needs.rules)
        fuzz::rules();
    if (fuzz::needs.setUp)
        fuzz::needs.setUp();
    return 0;
}
