#pragma once

#include <functional>

class QNetworkAccessManager;

// The network access managers that requests use by default: one per thread,
// made on first use and dropped when the thread ends, so a worker thread's
// synchronous requests never touch the main thread's manager. Managers use
// the application proxy (the fake service in tests and `make run`).
class HttpClient
{
public:
    using ManagerSetup = std::function<void(QNetworkAccessManager *)>;

    // The calling thread's manager.
    static QNetworkAccessManager *threadManager();

    // Runs on every manager made from now on, on the thread that owns it
    // (e.g. to give it the process-wide cookie store). Managers made already
    // are left as they are.
    static void setManagerSetup(ManagerSetup setup);
};
