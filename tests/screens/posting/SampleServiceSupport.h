#pragma once

// The posting tests' side of the program's fake service: its posting
// account, and the calls the forms sent to its interface.

#include "FakePostingSite.h"
#include "PostingTestEnvironment.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/dravikEndpoints.h"
#include "platform/UserDefaults.h"

#include <QList>
#include <QString>

namespace posting_test {

// The fake service's posting account as the settings' account, for a login
// center made afresh against the service's passport host. Nothing logs in
// yet.
inline void useSampleAccount()
{
    platform::UserDefaults::standardUserDefaults().setValue(
        QString::fromLatin1(dravikEndpoints::kPassportRootKey),
        QStringLiteral("http://passport.dravik.example"));
    BBSLoginCenter::resetLoginCenterForTesting();
    Settings *settings = Settings::defaultSetting();
    settings->setUsername(QString::fromLatin1(FakePostingSite::kAccount));
    settings->setPassword(QString::fromLatin1(FakePostingSite::kPassword));
}

// The service's interface calls of `method` so far, oldest first.
inline QList<FakeRequest> apiCalls(const QString &method)
{
    QList<FakeRequest> out;
    for (const FakeRequest &r : PostingTestEnvironment::fake().requests()) {
        if (r.path() == "/api" && r.queryValue("method") == method)
            out << r;
    }
    return out;
}

} // namespace posting_test
