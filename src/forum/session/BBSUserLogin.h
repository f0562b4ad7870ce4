#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class BBSUser;

// The holder of the one current forum account. It loads the account from
// its archive on first use, installs the account's callbacks (every change
// of the account's state is saved, and the settings record keeps the name
// and password of the last good login), runs a login with the stored name
// and password or the background session check, logs out, and forwards the
// account's state and request cookies.
//
// The account's archive holds its session cookies and key, so it is kept in
// a file only the user can read (archivePath()), never in the plain user
// defaults; an archive an older version left under the user-defaults key
// "_bbs_currentUser_" is moved there on first read. The password is in the
// credential store (see BBSUser).
//
// Main thread. The account's callbacks, and with them the saves and the
// settings mirror, run there.
class BBSUserLogin : public QObject
{
    Q_OBJECT

public:
    static const QString kCurrentUserKey; // "_bbs_currentUser_"
    static const QString kExpiredLoginText;

    BBSUserLogin();
    ~BBSUserLogin() override;

    // The account class.
    virtual const QMetaObject *bbsuerClass() const;
    // A new, empty account of that class.
    virtual BBSUser *newUser() const;

    // The current account, loaded or made on first use.
    BBSUser *currentUser();
    // Writes the account's archive.
    void saveCurrentUser();
    // The archive file: Documents/account/current-user.archive.
    static QString archivePath();

    virtual bool isLogined();
    bool isLogining();
    bool isLoginCheck();
    // The account's request cookies; nullopt when not logged in.
    std::optional<QList<QNetworkCookie>> mLoginResCookie();
    // Logs in on the calling thread with the settings record's name and
    // password; whether the account is logged in afterwards.
    bool synRunLogin();
    // The session check (despite its name, not a login).
    void backGroundRunLogin();
    void logOut();
    virtual QString getUserCenterUrl();

    static void showStatusBarMessage(const QString &text);
    // The same after 0.1 s.
    void delayShowStatusBarMessage(const QString &text);

    // Cancels the account's login and check, waits for its threads and
    // stops its requests. Runs when the application quits.
    void shutdown();

protected:
    // The archive in the file; nullopt without one.
    std::optional<QVariantMap> readArchive();
    // The archive an older version left under the user-defaults key.
    std::optional<QVariantMap> readOldArchive();
    // Writes that archive to the file without the password it may hold (the
    // account's decoding moved it into the credential store), then removes
    // it from the user defaults.
    void moveOldArchive(QVariantMap coder);

private:
    void installCallbacks(BBSUser *user);

    QMutex mLock;
    std::unique_ptr<BBSUser> mCurrentUser;
};
