#pragma once

#include <QString>

// The process-wide application utilities. The shell tells it of every start
// (launch and each return to the foreground) for the rating prompt.
//
// Starts are counted in the user defaults under "APP_STARTUP"; once the user
// has rated ("APP_RATED") nothing is counted any more.
class AppUtils
{
public:
    static constexpr const char *kStartupKey = "APP_STARTUP";
    static constexpr const char *kRatedKey = "APP_RATED";

    // The instance, made on first use and never released.
    static AppUtils *sharedAppUtils();

    // Counts one start of the application with the given store identifier;
    // nothing without an identifier.
    void ShowRatingInfo(const QString &appID);

    // The identifier given with the last counted start.
    QString appID() const { return m_appID; }

private:
    AppUtils() = default;

    QString m_appID;
};
