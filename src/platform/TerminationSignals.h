#pragma once

#include <QList>
#include <QObject>

class QSocketNotifier;

namespace platform {

// The requests a desktop program gets to end (SIGINT: Ctrl+C in its
// terminal; SIGTERM: the session's log-out, `kill`; SIGHUP: its terminal
// gone), told on the event loop as terminationRequested(), so that the
// program ends the way a closed window ends it (through QCoreApplication's
// quit and aboutToQuit), saving what it keeps.
//
// The handler does nothing but write the signal's number to one end of a
// socket pair; a QSocketNotifier on the other end reads it on the event
// loop, where Qt may be called. A signal that was ignored when the object
// was made (a program started by nohup, or as a background job of a
// script) stays ignored. Once one request has come, the signals take their
// default action again: a second Ctrl+C ends a program that hangs on its
// way out. One object at a time; the dispositions it found come back when
// it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // The signals this object answers (those not ignored when it was made).
    QList<int> handledSignals() const { return mHandled; }

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    void readSignal();
    void restoreDispositions();

    QList<int> mHandled;
    QSocketNotifier *mNotifier = nullptr;
    int mReadFd = -1;
    bool mRestored = false;
};

} // namespace platform
