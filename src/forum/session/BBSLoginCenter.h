#pragma once

#include "forum/session/BBSUserLogin.h"
#include "forum/session/VTAscViewHandleDelegate.h"

#include <memory>
#include <optional>

class HttpRequest;

// This edition's login centre: the process-wide holder of the current
// dravik account, with the user centre's address, the verify-code exchange
// of the current account, and the two service requests the thread reader
// needs beside the session: adding a thread to the user's bookmarks on the
// service, and building the report of a post.
class BBSLoginCenter : public BBSUserLogin, public VTAscViewHandleDelegate
{
    Q_OBJECT

public:
    BBSLoginCenter();
    ~BBSLoginCenter() override;

    // The singleton, made on first use (main thread). It shuts its account
    // down when the application quits.
    static BBSLoginCenter *loginCenter();
    // For tests: shuts the singleton down and drops it, as the end of a
    // run would; the next loginCenter() starts from the stored archive.
    static void resetLoginCenterForTesting();

    const QMetaObject *bbsuerClass() const override;
    BBSUser *newUser() const override;
    bool isLogined() override;
    QString getUserCenterUrl() override;
    // The login info's display name when there is one, else the settings
    // record's account name.
    QString getUserName();
    std::optional<QString> CheckValideCode(bool *cancelled, const QString &referer, const QString &code);

    // Adds the thread to the account's bookmarks on the service, on a
    // thread of its own; nobody learns the answer. False when an argument is
    // missing or the address is not a thread page's.
    bool AddCollectByPop(const QString &title, const QString &url, const QString &username, const QString &userID);
    // Runs one bookmark request on the calling thread and drops the answer.
    static void AddCollectThreadPost(HttpRequest *request);
    // The report of a post, built and not started (the caller runs it and
    // reads the answer); null when not logged in or an argument is missing.
    std::unique_ptr<HttpRequest> reportPostRequestBBSItem(const QString &url, const QString &category,
                                                          const QString &artId, const QString &replyId,
                                                          const QString &authorId, const QString &authorName,
                                                          const QString &authorTime, const QString &reason,
                                                          const QString &page, const QString &floor);
};
