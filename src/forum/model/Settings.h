#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "forum/model/BBSModel.h"

class BBSUser;
class QNetworkCookie;

namespace platform {
struct Notification;
}

// The reader's preferences and the small pieces of forum state that outlive
// a launch, plus the colour palette every themed view reads.
//
// One record per process (defaultSetting()). It is archived whole under the
// user-defaults key "setting", except the stored account name and password,
// which live in the protected credential store, and the poster blacklist,
// which has a file of its own. Every setter that changes a value announces
// it with changed(key), where key is the option's name ("night",
// "threadBKOption", "brightness", "fontType", "webSliderLeft", ...); the
// signal comes after the palette has been rebuilt.
class Settings : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultBrightness = 80;
    static constexpr int kMinBrightness = 50;
    static constexpr int kMaxBrightness = 255;

    // A record with the default values; nothing is read or written.
    explicit Settings(QObject *parent = nullptr);
    // A record decoded from its keyed archive: the defaults, overridden by
    // each key present. An archive's "username" and "password" are only
    // kept aside until the credential store has been asked.
    static std::unique_ptr<Settings> fromArchive(const QVariantMap &coder);
    ~Settings() override;

    // The shared record, read from the user defaults on first use.
    static Settings *defaultSetting();
    // A record read from the user defaults: the archive under "setting"
    // when it is a usable settings archive (an unreadable one is removed),
    // else the defaults; the account name and password come from the
    // credential store, or from an old archive that still holds them, in
    // which case the record is saved at once so that they leave the archive.
    static std::unique_ptr<Settings> loadFromDefaults();

    // Whether a change of `key` changes how screens look: "night" and
    // "threadBKOption".
    static bool changesLook(const QString &key);
    // Calls `update` whenever the shared record's look changes, for as long
    // as `context` lives.
    static QMetaObject::Connection onLookChanged(QObject *context, std::function<void()> update);

    // The keyed archive of the record (never with the name or password).
    QVariantMap encode() const;

    // Writes the archive under "setting", synchronizes the user defaults,
    // writes the account name and password to the credential store (a null
    // value removes its item) and writes the blacklist file.
    void saveSetting();
    void didChangeUpdate() { saveSetting(); }
    void save() { saveSetting(); }

    // --- The current account, as the login centre holds it ---
    BBSUser *currentUser() const;
    BBSAuthorPtr currentUserAuthor() const;
    bool isLogined() const;
    // The session cookies requests attach; nullopt when not logged in.
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() const;
    QString EULA() const;

    // --- Stored options ---
    // The account name and password live in the credential store, which is
    // asked on the first use of either (never at start-up: a locked keyring
    // would show its unlock prompt over a starting application).
    QString username() const;
    void setUsername(const QString &value);
    QString password() const;
    void setPassword(const QString &value);
    // Both a stored account name and password, neither empty.
    bool isHaveUserNameAndPwd() const;

    bool loadImage() const { return mLoadImage; }
    // Saves at once when the value changes.
    void setLoadImage(bool value);
    bool autoFullScreen() const { return mAutoFullScreen; }
    void setAutoFullScreen(bool value);
    bool enableFastOperation() const { return mEnableFastOperation; }
    void setEnableFastOperation(bool value);
    // 0 small, 1 medium, 2 large.
    int fontType() const { return mFontType; }
    void setFontType(int value);
    // 0, 1, 2: 100, 200, 500 threads of history.
    int historyEntry() const { return mHistoryEntry; }
    void setHistoryEntry(int value);
    // Tab of the board directory: 0 all, 1 favourite, 2 hot, 3 micro-forum.
    int filterOption() const { return mFilterOption; }
    void setFilterOption(int value);
    // Tab of the library screen: 0 history, 1 favourites.
    int favorOption() const { return mFavorOption; }
    void setFavorOption(int value);

    // The board index as read from the site followed by the user's own
    // groups; nullopt when no index is stored (even with user groups).
    std::optional<QList<BBSAreaPtr>> bbsArray() const;
    void setBbsArray(const std::optional<QList<BBSAreaPtr>> &value);
    QList<BBSAreaPtr> bbsDynamicArray() const { return mBbsDynamicArray; }
    void setBbsDynamicArray(const QList<BBSAreaPtr> &value);

    bool night() const { return mNight; }
    // Rebuilds the palette and saves at once.
    void setNight(bool value);
    // Text brightness at night, 50..255; anything else becomes 80.
    int brightness() const { return mBrightness; }
    void setBrightness(int value);
    // Fast scroll bar: 0 left, 1 right, 2 the system's own.
    int webSliderLeft() const { return mWebSliderLeft; }
    void setWebSliderLeft(int value);
    bool hasWeather() const { return mHasWeather; }
    void setHasWeather(bool value);
    bool useGPSToLocalCity() const { return mUseGPSToLocalCity; }
    void setUseGPSToLocalCity(bool value);
    // A desktop has no screen brightness to drive: the value (0..1) is kept
    // for the session and announced as "screenBrightness"; it is not stored.
    float screenBrightness() const { return mScreenBrightness; }
    void setScreenBrightness(float value);
    float favorVersion() const { return mFavorVersion; }
    void setFavorVersion(float value);
    // 0 no download cache, 1 for the run of the process, 2 permanent.
    int cacheModal() const { return mCacheModal; }
    void setCacheModal(int value);
    bool showTip1() const { return mShowTip1; }
    void setShowTip1(bool value);
    bool enableFilter() const { return mEnableFilter; }
    void setEnableFilter(bool value);
    // Day reading theme 0..3; other values select white backgrounds.
    int threadBKOption() const { return mThreadBKOption; }
    void setThreadBKOption(int value);

    // --- Favourite boards and the user's board groups ---
    // Copies of the favourite boards; built once, on the first read, from the
    // marked boards of bbsArray().
    QList<BBSTopicPtr> favorTopics();
    void setFavorTopics(const QList<BBSTopicPtr> &value);
    // Brings the favourites in line with the board's mark. Not saved.
    void updateTopic(const BBSTopicPtr &topic);
    bool addTopic(const BBSTopicPtr &topic, const BBSAreaPtr &area);
    bool removeTopic(const BBSTopicPtr &topic, const BBSAreaPtr &area);
    bool setFavorTopic(const BBSTopicPtr &topic, const BBSAreaPtr &area);

    // --- Poster blacklist (any thread) ---
    bool isFilterPoster(const QString &name);
    // Appends the name (null ignored; duplicates allowed).
    void addFilterPoster(const QString &name);
    // Removes every occurrence of the name.
    void removeFilterPoster(const QString &name);
    // Writes the blacklist file now.
    void saveFilterPosters();
    // A copy of the list (the blacklist screen edits the copy).
    QStringList getFilterPosters();
    QStringList filterPosters() { return getFilterPosters(); }
    void setFilterPosters(const QStringList &names) { upFilterPosters(names); }
    // Replaces the list and writes the file.
    void upFilterPosters(const QStringList &names);
    void blackListChangedNotification(const platform::Notification &notification);

    // --- Palette (follows night, threadBKOption and brightness) ---
    // At night the text brightness dims the two text colours within the
    // range that stays readable on the night backgrounds (at least 4.5:1):
    // the main text from grey kNightTextDimmest at the lowest brightness to
    // white at the highest, the secondary text from kNightGrayDimmest to
    // grey 0.667.
    static constexpr double kNightTextDimmest = 0.6;
    static constexpr double kNightGrayDimmest = 0.55;
    QColor frontColor() const { return mFrontColor; }
    QColor frontGrayColor() const { return mFrontGrayColor; }
    QColor hightLightColor() const { return mHightLightColor; }
    QColor blockColor() const { return mBlockColor; }
    QColor borderColor() const { return mBorderColor; }
    QColor seperateColor() const { return mSeperateColor; }
    QColor backgroundColor() const { return mBackgroundColor; }
    QColor backgroundColor2() const { return mBackgroundColor2; }
    QColor line3D1() const { return mLine3D1; }
    QColor line3D2() const { return mLine3D2; }
    QColor navLine() const { return mNavLine; }
    QColor tabLine() const { return mTabLine; }
    // The four day thread backgrounds, by theme.
    static QList<QColor> threadBKColors();
    // The four day page backgrounds, by theme.
    static QList<QColor> pageBKColors();
    // "night", else "day<threadBKOption>".
    QString threadCssModel() const;

    // --- Styles following night mode ---
    int keyboardAppearance() const { return mNight ? 1 : 0; }
    int actionSheetStyle() const { return mNight ? 1 : 0; }
    int barStyle() const { return mNight ? 1 : 0; }
    // 1 white, 2 grey.
    int activityIndicatorViewStyle() const { return mNight ? 1 : 2; }
    QString placeholderImageName() const;
    QImage placeholderImage() const;
    QColor titleSelectedColor() const;
    // The titles of channel strips and search scopes: the selected one in
    // the orange of titleSelectedColor() by day and a lighter orange at
    // night, the others in grey by day and in the secondary text colour at
    // night, so both read on the night bars.
    QColor channelTitleColor(bool selected) const;
    QFont readedTextFont() const;
    QColor cellNameDayColor() const;
    QColor cellTitleTextAtNightVisitedColor() const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    void rebuildPalette();
    void rebuildTextColors();
    void rebuildBackgrounds();
    void decode(const QVariantMap &coder);
    // Reads the credential store, once.
    void takeStoredCredentials() const;
    void ensureFilterPosters();
    void scheduleFilterPostersSave();
    void writeFilterPostersFile(const QStringList &names);
    QString filterPostersPath() const;

    template <class T>
    void assign(T &field, const T &value, const QString &key)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed(key);
    }

    // Read from the credential store on first use (hence mutable).
    mutable QString mUsername;
    mutable QString mPassword;
    mutable bool mCredentialsTaken = false;
    // Values of an old archive waiting to move into the credential store.
    mutable QString mArchivedUsername;
    mutable QString mArchivedPassword;
    mutable bool mCredentialsToMove = false;
    // Whether the credential store is known to hold mUsername and mPassword.
    mutable bool mCredentialsSynced = false;

    bool mLoadImage = true;
    bool mAutoFullScreen = true;
    bool mEnableFastOperation = true;
    int mFontType = 1;
    int mHistoryEntry = 0;
    int mFilterOption = 0;
    int mFavorOption = 0;
    std::optional<QList<BBSAreaPtr>> mBbsArray;
    QList<BBSAreaPtr> mBbsDynamicArray;
    bool mNight = false;
    int mBrightness = kDefaultBrightness;
    int mWebSliderLeft = 0;
    bool mHasWeather = true;
    bool mUseGPSToLocalCity = true;
    float mScreenBrightness = 1.0f;
    float mFavorVersion = 0.0f;
    int mCacheModal = 0;
    std::optional<QList<BBSTopicPtr>> mFavorTopics;
    bool mShowTip1 = false;
    bool mEnableFilter = true;
    int mThreadBKOption = 0;

    QRecursiveMutex mFilterLock;
    std::optional<QStringList> mFilterPosters;
    QTimer mFilterSaveTimer{this};

    QColor mFrontColor;
    QColor mFrontGrayColor;
    QColor mHightLightColor;
    QColor mBlockColor;
    QColor mBorderColor;
    QColor mSeperateColor;
    QColor mBackgroundColor;
    QColor mBackgroundColor2;
    QColor mLine3D1;
    QColor mLine3D2;
    QColor mNavLine;
    QColor mTabLine;
};
