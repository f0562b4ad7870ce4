// The fake service as a program: serves the sample forum on 127.0.0.1 as an
// HTTP proxy, prints "DRAVIK_PROXY=http://127.0.0.1:PORT" once it listens,
// and logs every request to stderr until SIGINT or SIGTERM.
#include "FakeSampleSite.h"
#include "FakeService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Carries a signal from the handler, which writes to end 1, to the event loop, which reads end 0.
// Both ends are -1 until main() creates the pair.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fake-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The local fake of the forum's remote services."));
    parser.addHelpOption();
    const QCommandLineOption sampleOption(QStringLiteral("sample"),
                                          QStringLiteral("Folder of sample pages, one sub-folder per host."),
                                          QStringLiteral("DIR"), QStringLiteral(FAKE_SERVICE_SAMPLE_DIR));
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (0 picks a free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(sampleOption);
    parser.addOption(portOption);
    // Prints the help or an error and exits by itself for --help or an unknown option, so the code
    // below sees only a well-formed command line.
    parser.process(app);

    bool portOk = false;
    // toUInt() clears portOk for empty, negative or non-numeric text. The range check keeps the
    // later quint16 cast from wrapping: 65536 would become 0 and silently pick a free port.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "fake-service: bad port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    // Must come before the handlers are installed, or an early signal would write to descriptor -1
    // and be lost.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        std::perror("fake-service: socketpair");
        return 1;
    }
    // A signal that arrives before exec() is kept as a byte in the socket, and the notifier fires
    // once the loop runs.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        // Takes the byte out, otherwise the notifier would fire again for the same signal.
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal resume where they can instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    FakeService service;
    // The hosts are installed and the log is connected before start(), so the first request
    // already finds both in place.
    const QStringList hosts = FakeSampleSite(parser.value(sampleOption)).install(service);
    QObject::connect(&service, &FakeService::requestReceived, &app,
                     [&service](const FakeRequest &request, int status) {
                         // A target that doesn't parse as a URL is logged as it was received. The
                         // temporary byte arrays live until fprintf returns, so their pointers
                         // stay valid.
                         std::fprintf(stderr, "%s %s -> %d\n", request.method().constData(),
                                      request.url().isValid() ? request.url().toEncoded().constData()
                                                              : request.target().constData(),
                                      status);
                         // The program only prints the log; it keeps none.
                         service.clearRequests();
                     });
    if (!service.start(quint16(port))) {
        std::fprintf(stderr, "fake-service: can't listen on port %u\n", port);
        return 1;
    }
    // Printed only after start() has succeeded, when the port is settled even if 0 was asked for.
    std::fprintf(stdout, "DRAVIK_PROXY=%s\n", qPrintable(service.proxyUrl()));
    // Stdout is block-buffered when it is a pipe; without the flush, a script waiting for this
    // line would not see it while the service runs.
    std::fflush(stdout);
    std::fprintf(stderr, "fake-service: serving %s from %s\n", qPrintable(hosts.join(u' ')),
                 qPrintable(parser.value(sampleOption)));

    const int code = QCoreApplication::exec();
    service.stop();
    std::fprintf(stderr, "fake-service: stopped\n");
    return code;
}
