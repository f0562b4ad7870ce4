/*
 * Keeps the reader's options in memory, moves them to and from disk, and derives the palette from
 * them. loadFromDefaults() unpacks the archive and decode() lays it over the defaults; encode()
 * and saveSetting() go the other way. The login goes to the credential store and the poster
 * blacklist to its own file, which has its own lock and delayed write. Setters funnel into the
 * changed() signal, but few of them save: the rest stay in memory until something calls
 * saveSetting(), which writes everything. Colours are computed ahead by the rebuild methods, so
 * whatever alters night, theme or brightness must call the matching one before it signals.
 */
#include "forum/model/Settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QThread>
#include <limits>

#include "forum/model/BBSArea.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "forum/model/BBSCoder.h"
#include "forum/model/BBSTopic.h"
#include "foundation/UIColorEx.h"
#include "foundation/Utility.h"
#include "platform/AppFolders.h"
#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

namespace {

// The user-defaults key of the whole archive. Inside it, and inside the blacklist file, the
// payload sits under kRoot.
const QString kSettingKey = QStringLiteral("setting");
const QString kRoot = QStringLiteral("root");
// Observed in the constructor; the notification's object carries the complete replacement
// blacklist, not a single change.
const QString kBlackListChanged = QStringLiteral("__VT_BL_VC_CHANGED__");
// Name of the blacklist file in the documents folder. kFilterPosters below differs in case and is
// used only as a signal name.
const QString kFilterPostersFile = QStringLiteral("filterposters");
// Items of the credential store.
const QString kCredentialService = QStringLiteral("dravik-settings");

// Archive keys, also the names announced by changed().
const QString kUsername = QStringLiteral("username");
// Name and password also serve as item names in the credential store. decode() still looks for
// them in the archive, encode() never writes them.
const QString kPassword = QStringLiteral("password");
// From here on, changing the text of a key that decode() reads loses the value users have stored:
// the key is not found and the default stays.
const QString kLoadImage = QStringLiteral("loadImage");
const QString kAutoFullScreen = QStringLiteral("autoFullScreen");
const QString kEnableFastOperation = QStringLiteral("enableFastOperation");
const QString kFontType = QStringLiteral("fontType");
const QString kHistoryEntry = QStringLiteral("historyEntry");
const QString kFilterOption = QStringLiteral("filterOption");
const QString kFavorOption = QStringLiteral("favorOption");
const QString kBbsArray = QStringLiteral("bbsArray");
const QString kBbsDynamicArray = QStringLiteral("bbsDynamicArray");
const QString kNight = QStringLiteral("night");
const QString kBrightness = QStringLiteral("brightness");
const QString kWebSliderLeft = QStringLiteral("webSliderLeft");
const QString kHasWeather = QStringLiteral("hasWeather");
const QString kUseGPSToLocalCity = QStringLiteral("useGPSToLocalCity");
// Only announced, never archived, since the value lasts for the session.
const QString kScreenBrightness = QStringLiteral("screenBrightness");
const QString kFavorVersion = QStringLiteral("favorVersion");
const QString kCacheModal = QStringLiteral("cacheModal");
const QString kFavorTopics = QStringLiteral("favorTopics");
const QString kShowTip1 = QStringLiteral("showTip1");
const QString kEnableFilter = QStringLiteral("enableFilter");
const QString kThreadBKOption = QStringLiteral("threadBKOption");
const QString kFilterPosters = QStringLiteral("filterPosters");

// Changes of the blacklist within this window reach the disk in one write.
constexpr int kFilterSaveDelayMs = 500;

QColor colorWithString(const char *text)
{
    return UIColorEx::vt_colorWithString(QString::fromLatin1(text));
}

QColor grey(double level, double alpha = 1.0)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

bool validBrightness(qint64 value)
{
    // Takes the wide integer so that the check runs before any narrowing: 4294967376 would become
    // a valid-looking 80 if it were cut to 32 bits first.
    return value >= Settings::kMinBrightness && value <= Settings::kMaxBrightness;
}

// A stored native integer as an int, saturating at the ends.
int narrowInteger(qint64 value)
{
    const qint64 low = std::numeric_limits<int>::min();
    const qint64 high = std::numeric_limits<int>::max();
    // For example 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return int(value < low ? low : (value > high ? high : value));
}

bool validTheme(int option)
{
    // Guards the index into pageBKColors() and threadBKColors(); both lists must keep four entries
    // for as long as this range is 0..3.
    return option >= 0 && option <= 3;
}

// Only texts of a stored list count as names.
std::optional<QStringList> namesFrom(const QVariant &value)
{
    // A list may arrive as a string list or as a list of variants, so both forms are accepted.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    // Null means "not a list at all", which callers treat differently from an empty list: a
    // notification with such an object is ignored, while an empty list clears the blacklist.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    // Entries of other types are skipped without failing the rest: "a", 5, "b" gives "a", "b".
    QStringList names;
    for (const QVariant &entry : value.toList()) {
        if (entry.typeId() == QMetaType::QString)
            names.append(entry.toString());
    }
    return names;
}

// The shared objects are made on whatever thread asks first; they belong to
// the main thread, where their timers run.
void adoptByMainThread(QObject *object)
{
    // Must run on the thread that made the object, because Qt lets only an object's current thread
    // push it elsewhere. Child objects such as the save timer move along with it. Without an
    // application object there is no main thread to ask for, and the object stays where it is.
    if (auto *app = QCoreApplication::instance()) {
        if (object->thread() != app->thread())
            object->moveToThread(app->thread());
    }
}

} // namespace

Settings::Settings(QObject *parent) : QObject(parent)
{
    // Gives every palette colour a value from the default options, so a record is usable even if
    // nothing is ever decoded into it.
    rebuildPalette();
    // Single shot: one burst of blacklist changes leads to one write, and the next change starts
    // the timer again.
    mFilterSaveTimer.setSingleShot(true);
    mFilterSaveTimer.setInterval(kFilterSaveDelayMs);
    connect(&mFilterSaveTimer, &QTimer::timeout, this, &Settings::saveFilterPosters);
    if (auto *app = QCoreApplication::instance()) {
        // A pending write would be lost at quitting, since the timer no longer fires once the
        // event loop has ended. An inactive timer means there is nothing to flush.
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (mFilterSaveTimer.isActive())
                saveFilterPosters();
        });
    }
    platform::NotificationCenter::defaultCenter()->addObserver(this, kBlackListChanged,
                                                               &Settings::blackListChangedNotification);
}

Settings::~Settings() = default;

std::unique_ptr<Settings> Settings::fromArchive(const QVariantMap &coder)
{
    // Starts from a default record, so keys absent from the archive keep their defaults. The class
    // name is not checked here; loadFromDefaults() does that before it calls.
    auto record = std::make_unique<Settings>();
    record->decode(coder);
    return record;
}

Settings *Settings::defaultSetting()
{
    // The static initializer runs once even when several threads ask together. The record is
    // released from its owner and never deleted, so the pointer stays valid until the process
    // ends.
    static Settings *instance = [] {
        Settings *record = loadFromDefaults().release();
        adoptByMainThread(record);
        return record;
    }();
    return instance;
}

bool Settings::changesLook(const QString &key)
{
    // These texts must match kNight and kThreadBKOption, the keys the setters emit. A brightness
    // change does not count, although it rebuilds the text colours at night.
    return key == QLatin1String("night") || key == QLatin1String("threadBKOption");
}

QMetaObject::Connection Settings::onLookChanged(QObject *context, std::function<void()> update)
{
    // Passing the context to connect() is what ends the subscription when the context is
    // destroyed, and it makes the callback run in the context's thread.
    return connect(defaultSetting(), &Settings::changed, context, [update = std::move(update)](const QString &key) {
        if (changesLook(key))
            update();
    });
}

std::unique_ptr<Settings> Settings::loadFromDefaults()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    std::unique_ptr<Settings> record;
    const QVariant stored = defaults.value(kSettingKey);
    if (stored.isValid()) {
        // Stays null both for a value that is not a byte array and for bytes that cannot be
        // unarchived; the two cases are handled alike below.
        std::optional<QVariantMap> root;
        if (stored.typeId() == QMetaType::QByteArray)
            root = platform::KeyedArchive::unarchive(stored.toByteArray());
        if (!root) {
            // Removed and synchronized at once, so the next launch does not stumble over the same
            // value.
            defaults.remove(kSettingKey);
            defaults.synchronize();
            qWarning().noquote() << "unreadable settings archive, using the defaults";
        } else {
            const QVariant object = root->value(kRoot);
            const QVariantMap coder = object.toMap();
            // Another kind of archive is left for the next save to replace.
            if (object.typeId() == QMetaType::QVariantMap
                && coder.value(BBSCoder::kClassKey).toString() == QLatin1String(staticMetaObject.className()))
                record = fromArchive(coder);
        }
    }
    if (!record)
        record = std::make_unique<Settings>();
    // A name or password found in an old archive moves out of it right away,
    // rather than staying readable in the clear until the next save; else
    // the store waits until a login needs it.
    if (!record->mArchivedUsername.isNull() || !record->mArchivedPassword.isNull()) {
        // Asks the credential store now, because the archive holds something to compare with it. A
        // save follows only if at least one archived value was taken over.
        record->takeStoredCredentials();
        if (record->mCredentialsToMove)
            record->saveSetting();
    }
    return record;
}

// Overlays the archive on the current values key by key. The contains() tests matter: a missing
// key keeps the field's default instead of becoming false or 0, so archives written before an
// option existed still load.
void Settings::decode(const QVariantMap &coder)
{
    using namespace BBSCoder;
    // The name and password only ever come from old archives.
    mArchivedUsername = decodeText(coder, kUsername);
    // Kept aside rather than put into mUsername and mPassword, since takeStoredCredentials()
    // prefers what the credential store holds.
    mArchivedPassword = decodeText(coder, kPassword);
    if (coder.contains(kLoadImage))
        mLoadImage = decodeBool(coder, kLoadImage);
    if (coder.contains(kAutoFullScreen))
        mAutoFullScreen = decodeBool(coder, kAutoFullScreen);
    if (coder.contains(kEnableFastOperation))
        mEnableFastOperation = decodeBool(coder, kEnableFastOperation);
    if (coder.contains(kFontType))
        mFontType = decodeInt32(coder, kFontType);
    if (coder.contains(kHistoryEntry))
        mHistoryEntry = decodeInt32(coder, kHistoryEntry);
    if (coder.contains(kFilterOption))
        mFilterOption = decodeInt32(coder, kFilterOption);
    if (coder.contains(kFavorOption))
        mFavorOption = decodeInt32(coder, kFavorOption);
    // Tested for being a list, not just for presence, so a value of another kind leaves the field
    // unset.
    if (isList(coder, kBbsArray))
        mBbsArray = unarchiveList<BBSArea>(coder.value(kBbsArray));
    if (isList(coder, kBbsDynamicArray))
        mBbsDynamicArray = unarchiveList<BBSArea>(coder.value(kBbsDynamicArray));
    if (coder.contains(kNight))
        mNight = decodeBool(coder, kNight);
    if (coder.contains(kBrightness)) {
        const qint64 brightness = decodeInteger(coder, kBrightness);
        // Out of range falls back to the default instead of the nearest limit: a stored 300 gives
        // 80, not 255.
        mBrightness = validBrightness(brightness) ? int(brightness) : kDefaultBrightness;
    }
    if (coder.contains(kWebSliderLeft)) {
        const qint64 side = decodeInteger(coder, kWebSliderLeft);
        // Only the upper side is checked: 2 stays 2, while 3 and above become 1.
        mWebSliderLeft = side >= 3 ? 1 : narrowInteger(side);
    }
    if (coder.contains(kHasWeather))
        mHasWeather = decodeBool(coder, kHasWeather);
    if (coder.contains(kUseGPSToLocalCity))
        mUseGPSToLocalCity = decodeBool(coder, kUseGPSToLocalCity);
    if (coder.contains(kFavorVersion))
        mFavorVersion = decodeFloat(coder, kFavorVersion);
    if (coder.contains(kCacheModal))
        mCacheModal = decodeInt32(coder, kCacheModal);
    if (isList(coder, kFavorTopics))
        mFavorTopics = unarchiveList<BBSTopic>(coder.value(kFavorTopics));
    if (coder.contains(kShowTip1))
        mShowTip1 = decodeBool(coder, kShowTip1);
    if (coder.contains(kEnableFilter))
        mEnableFilter = decodeBool(coder, kEnableFilter);
    if (coder.contains(kThreadBKOption))
        mThreadBKOption = narrowInteger(decodeInteger(coder, kThreadBKOption));
    // The constructor built the colours from the defaults; night, brightness and theme may have
    // changed above, so they are computed again.
    rebuildPalette();
}

QVariantMap Settings::encode() const
{
    using namespace BBSCoder;
    // The counterpart of decode(): an option added to one needs the same key and the same kind of
    // encoding in the other. The screen brightness and the login are left out on purpose of their
    // own storage rules.
    QVariantMap coder;
    // loadFromDefaults() compares this class name before decoding and ignores an archive with
    // another one.
    coder.insert(kClassKey, QString::fromLatin1(staticMetaObject.className()));
    encodeBool(coder, kLoadImage, mLoadImage);
    encodeBool(coder, kAutoFullScreen, mAutoFullScreen);
    encodeBool(coder, kEnableFastOperation, mEnableFastOperation);
    encodeInt32(coder, kFontType, mFontType);
    encodeInt32(coder, kHistoryEntry, mHistoryEntry);
    encodeInt32(coder, kFilterOption, mFilterOption);
    encodeInt32(coder, kFavorOption, mFavorOption);
    // Left out while unset, so that decode() leaves it unset too and bbsArray() goes on reporting
    // that there is no index.
    if (mBbsArray)
        coder.insert(kBbsArray, archiveList(*mBbsArray));
    coder.insert(kBbsDynamicArray, archiveList(mBbsDynamicArray));
    encodeBool(coder, kNight, mNight);
    // Brightness, slider side and theme use the wide integer pair, read back with decodeInteger();
    // the other whole numbers use the 32-bit pair.
    encodeInteger(coder, kBrightness, mBrightness);
    encodeInteger(coder, kWebSliderLeft, mWebSliderLeft);
    encodeBool(coder, kHasWeather, mHasWeather);
    encodeBool(coder, kUseGPSToLocalCity, mUseGPSToLocalCity);
    encodeFloat(coder, kFavorVersion, mFavorVersion);
    encodeInt32(coder, kCacheModal, mCacheModal);
    // Left out until the favourites have been built or set; after loading, the first favorTopics()
    // call then gathers them from the marked boards.
    if (mFavorTopics)
        coder.insert(kFavorTopics, archiveList(*mFavorTopics));
    encodeBool(coder, kShowTip1, mShowTip1);
    encodeBool(coder, kEnableFilter, mEnableFilter);
    encodeInteger(coder, kThreadBKOption, mThreadBKOption);
    return coder;
}

void Settings::takeStoredCredentials() const
{
    if (mCredentialsTaken)
        return;
    // Set before the store is asked, so the store is read at most once per record, whatever the
    // answer is.
    mCredentialsTaken = true;
    const auto store = platform::CredentialStore::shared();
    const std::optional<QString> name = store->read(kCredentialService, kUsername);
    const std::optional<QString> password = store->read(kCredentialService, kPassword);
    // Assumes memory and store agree, including when neither holds a value; only a value taken
    // from the archive below breaks that and makes saveSetting() write.
    mCredentialsSynced = true;
    if (name) {
        // The store wins over the archive. Name and password are decided separately, so one may
        // come from each.
        mUsername = *name;
    } else if (!mArchivedUsername.isNull()) {
        mUsername = mArchivedUsername;
        mCredentialsToMove = true;
        mCredentialsSynced = false;
    }
    if (password) {
        mPassword = *password;
    } else if (!mArchivedPassword.isNull()) {
        mPassword = mArchivedPassword;
        mCredentialsToMove = true;
        mCredentialsSynced = false;
    }
    // Both are dropped once decided, whichever source won, so no second copy of the login stays in
    // the record.
    mArchivedUsername.clear();
    mArchivedPassword.clear();
}

void Settings::saveSetting()
{
    QVariantMap root;
    root.insert(kRoot, encode());
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(kSettingKey, platform::KeyedArchive::archive(root));
    if (!defaults.synchronize())
        qWarning().noquote() << "could not write the settings";

    // Credentials never read were never changed: the store is left alone.
    if (mCredentialsTaken && !mCredentialsSynced) {
        // Null and empty differ here: null deletes the item, an empty text is stored as such.
        const auto store = platform::CredentialStore::shared();
        const bool nameDone = mUsername.isNull() ? store->remove(kCredentialService, kUsername)
                                                 : store->write(kCredentialService, kUsername, mUsername);
        const bool passwordDone = mPassword.isNull() ? store->remove(kCredentialService, kPassword)
                                                     : store->write(kCredentialService, kPassword, mPassword);
        // If either half fails, the flag stays false and the next saveSetting() tries both again.
        mCredentialsSynced = nameDone && passwordDone;
        if (mCredentialsSynced)
            mCredentialsToMove = false;
        else
            qWarning().noquote() << "could not write the stored login to the credential store";
    }

    // Writes any pending blacklist change too. The list is loaded from its file first if nobody
    // has used it yet, so saving the options does not replace it with an unloaded one.
    saveFilterPosters();
}

// --- Options ---

QString Settings::username() const
{
    // Even this getter may reach the credential store on its first call, hence the mutable fields
    // behind a const method.
    takeStoredCredentials();
    return mUsername;
}

QString Settings::password() const
{
    takeStoredCredentials();
    return mPassword;
}

void Settings::setUsername(const QString &value)
{
    // Must come before the assignment: a later first read would otherwise overwrite the new value,
    // and saveSetting() skips logins that were never read.
    takeStoredCredentials();
    // QString treats null and empty as equal, so nullness is compared as well; going from empty to
    // null must count, because it turns a write into a removal.
    if (value == mUsername && value.isNull() == mUsername.isNull())
        return;
    mUsername = value;
    mCredentialsSynced = false;
    Q_EMIT changed(kUsername);
}

void Settings::setPassword(const QString &value)
{
    // Same order and same null rule as in setUsername(); the new password reaches the store with
    // the next saveSetting().
    takeStoredCredentials();
    if (value == mPassword && value.isNull() == mPassword.isNull())
        return;
    mPassword = value;
    mCredentialsSynced = false;
    Q_EMIT changed(kPassword);
}

bool Settings::isHaveUserNameAndPwd() const
{
    takeStoredCredentials();
    return !mUsername.isEmpty() && !mPassword.isEmpty();
}

void Settings::setLoadImage(bool value)
{
    if (value == mLoadImage)
        return;
    mLoadImage = value;
    // Saved before the signal, so slots run with the new value already handed to the user
    // defaults. The save covers the whole record, including options whose setters do not save.
    saveSetting();
    Q_EMIT changed(kLoadImage);
}

void Settings::setAutoFullScreen(bool value)
{
    assign(mAutoFullScreen, value, kAutoFullScreen);
}

void Settings::setEnableFastOperation(bool value)
{
    assign(mEnableFastOperation, value, kEnableFastOperation);
}

void Settings::setFontType(int value)
{
    assign(mFontType, value, kFontType);
}

void Settings::setHistoryEntry(int value)
{
    assign(mHistoryEntry, value, kHistoryEntry);
}

void Settings::setFilterOption(int value)
{
    assign(mFilterOption, value, kFilterOption);
}

void Settings::setFavorOption(int value)
{
    assign(mFavorOption, value, kFavorOption);
}

std::optional<QList<BBSAreaPtr>> Settings::bbsArray() const
{
    if (!mBbsArray)
        return std::nullopt;
    // Returns the index itself when there are no user groups; otherwise a new list with the groups
    // at the end. Changing the returned list does not change the stored ones, but the areas in it
    // are shared.
    if (mBbsDynamicArray.isEmpty())
        return mBbsArray;
    return *mBbsArray + mBbsDynamicArray;
}

void Settings::setBbsArray(const std::optional<QList<BBSAreaPtr>> &value)
{
    assign(mBbsArray, value, kBbsArray);
}

void Settings::setBbsDynamicArray(const QList<BBSAreaPtr> &value)
{
    assign(mBbsDynamicArray, value, kBbsDynamicArray);
}

void Settings::setNight(bool value)
{
    // The palette is rebuilt and the record saved even when the value is the same; only the signal
    // depends on a real change, so it is noted before the field is overwritten.
    const bool changedValue = value != mNight;
    mNight = value;
    rebuildPalette();
    saveSetting();
    if (changedValue)
        Q_EMIT changed(kNight);
}

void Settings::setBrightness(int value)
{
    // Corrected before the comparison: 300 turns into 80, and if 80 is already set nothing happens
    // and nothing is announced.
    const int brightness = validBrightness(value) ? value : kDefaultBrightness;
    if (brightness == mBrightness)
        return;
    mBrightness = brightness;
    // Only the two text colours depend on brightness, so the rest of the palette is left as it is.
    rebuildTextColors();
    Q_EMIT changed(kBrightness);
}

void Settings::setWebSliderLeft(int value)
{
    assign(mWebSliderLeft, value, kWebSliderLeft);
}

void Settings::setHasWeather(bool value)
{
    assign(mHasWeather, value, kHasWeather);
}

void Settings::setUseGPSToLocalCity(bool value)
{
    assign(mUseGPSToLocalCity, value, kUseGPSToLocalCity);
}

void Settings::setScreenBrightness(float value)
{
    // Clamped to the nearest end, unlike the text brightness: 1.7 is kept as 1.0.
    assign(mScreenBrightness, qBound(0.0f, value, 1.0f), kScreenBrightness);
}

void Settings::setFavorVersion(float value)
{
    assign(mFavorVersion, value, kFavorVersion);
}

void Settings::setCacheModal(int value)
{
    assign(mCacheModal, value, kCacheModal);
}

void Settings::setShowTip1(bool value)
{
    assign(mShowTip1, value, kShowTip1);
}

void Settings::setEnableFilter(bool value)
{
    assign(mEnableFilter, value, kEnableFilter);
}

void Settings::setThreadBKOption(int value)
{
    if (value == mThreadBKOption)
        return;
    // Any number is kept as given; rebuildBackgrounds() deals with those outside 0..3.
    mThreadBKOption = value;
    rebuildBackgrounds();
    Q_EMIT changed(kThreadBKOption);
}

// --- Boards ---

QList<BBSTopicPtr> Settings::favorTopics()
{
    // Unset means "not built yet", which an empty list does not: once built, even an empty result
    // is kept and the boards are not scanned again. Later marks come in through updateTopic().
    if (!mFavorTopics) {
        QList<BBSTopicPtr> topics;
        if (const auto areas = bbsArray()) {
            for (const BBSAreaPtr &area : *areas) {
                if (!area)
                    continue;
                for (const BBSTopicPtr &topic : area->list()) {
                    // Copied, so the favourites are objects apart from the boards in the index.
                    if (topic && topic->favor())
                        topics.append(topic->copy());
                }
            }
        }
        mFavorTopics = topics;
    }
    return *mFavorTopics;
}

void Settings::setFavorTopics(const QList<BBSTopicPtr> &value)
{
    // Wrapped in an optional to match the field. Setting an empty list on an unset field therefore
    // counts as a change and prevents the later scan.
    assign(mFavorTopics, std::optional<QList<BBSTopicPtr>>(value), kFavorTopics);
}

void Settings::updateTopic(const BBSTopicPtr &topic)
{
    // With the favourites not built yet there is nothing to adjust: the first favorTopics() call
    // reads the marks as they are by then.
    if (!topic || !mFavorTopics)
        return;
    QList<BBSTopicPtr> &topics = *mFavorTopics;
    for (qsizetype i = 0; i < topics.size(); ++i) {
        // A match ends the search either way: a board still marked is already in place, and one no
        // longer marked is removed. Returning right after removeAt() also keeps the loop from
        // going on with a shifted index.
        if (topics.at(i) && topics.at(i)->isEqual(topic.data())) {
            if (topic->favor())
                return;
            topics.removeAt(i);
            Q_EMIT changed(kFavorTopics);
            return;
        }
    }
    if (topic->favor()) {
        topics.append(topic->copy());
        Q_EMIT changed(kFavorTopics);
    }
}

bool Settings::addTopic(const BBSTopicPtr &topic, const BBSAreaPtr &area)
{
    // Only a null argument gives false; a board that is already in the group still gives true.
    if (!topic || !area)
        return false;
    BBSAreaPtr group;
    for (const BBSAreaPtr &entry : std::as_const(mBbsDynamicArray)) {
        if (entry && entry->isEqual(area.data())) {
            group = entry;
            break;
        }
    }
    bool groupsChanged = false;
    if (!group) {
        // The caller's own area becomes the stored group, not a copy, so adding the board below
        // changes that object.
        mBbsDynamicArray.append(area);
        group = area;
        groupsChanged = true;
    }
    if (!group->containsTopic(topic)) {
        group->addObject(topic);
        saveSetting();
        groupsChanged = true;
    }
    // A new group and a new board in it are announced with one signal, after both steps are
    // finished.
    if (groupsChanged)
        Q_EMIT changed(kBbsDynamicArray);
    return true;
}

bool Settings::removeTopic(const BBSTopicPtr &topic, const BBSAreaPtr &area)
{
    // False is for null arguments only. An unknown group or a board that is not in it gives true
    // without a save or signal, and a group that becomes empty stays in the list.
    if (!topic || !area)
        return false;
    for (const BBSAreaPtr &entry : std::as_const(mBbsDynamicArray)) {
        if (entry && entry->isEqual(area.data())) {
            if (entry->containsTopic(topic)) {
                entry->removeObject(topic);
                saveSetting();
                Q_EMIT changed(kBbsDynamicArray);
            }
            break;
        }
    }
    return true;
}

bool Settings::setFavorTopic(const BBSTopicPtr &topic, const BBSAreaPtr &area)
{
    // Works on boards whose favourite mark is off: such a board is taken out of a user group, and
    // nothing is ever added. A marked board is refused.
    if (!topic || topic->favor())
        return false;
    for (const BBSAreaPtr &entry : std::as_const(mBbsDynamicArray)) {
        if (!entry || !entry->containsTopic(topic))
            continue;
        // A null area accepts any group. Only the first group that fits is changed: with the board
        // in groups 1 and 3 and no area given, it leaves group 1 and stays in 3.
        if (area && !entry->isEqual(area.data()))
            continue;
        entry->removeObject(topic);
        saveSetting();
        Q_EMIT changed(kBbsDynamicArray);
        return true;
    }
    return false;
}

// --- Poster blacklist ---

QString Settings::filterPostersPath() const
{
    return Utility::appDocumentsFile(kFilterPostersFile);
}

void Settings::ensureFilterPosters()
{
    // Callers already hold this lock when they get here; that works because the mutex is
    // recursive.
    QMutexLocker locker(&mFilterLock);
    if (mFilterPosters)
        return;
    if (const auto root = platform::KeyedArchive::readFile(filterPostersPath()))
        mFilterPosters = namesFrom(root->value(kRoot));
    // A missing or unusable file counts as an empty list, so after this call the optional always
    // has a value and callers may dereference it.
    if (!mFilterPosters)
        mFilterPosters = QStringList();
}

bool Settings::isFilterPoster(const QString &name)
{
    if (name.isNull())
        return false;
    QMutexLocker locker(&mFilterLock);
    ensureFilterPosters();
    // An exact, case-sensitive comparison through the whole list.
    return mFilterPosters->contains(name);
}

void Settings::addFilterPoster(const QString &name)
{
    if (name.isNull())
        return;
    {
        // The lock covers only the list; it is released before the timer is scheduled and the
        // signal sent, so slots do not run while other threads wait for it.
        QMutexLocker locker(&mFilterLock);
        ensureFilterPosters();
        mFilterPosters->append(name);
    }
    scheduleFilterPostersSave();
    Q_EMIT changed(kFilterPosters);
}

void Settings::removeFilterPoster(const QString &name)
{
    if (name.isNull())
        return;
    qsizetype removed = 0;
    {
        QMutexLocker locker(&mFilterLock);
        ensureFilterPosters();
        removed = mFilterPosters->removeAll(name);
    }
    // An unknown name causes neither a write nor a signal.
    if (removed > 0) {
        scheduleFilterPostersSave();
        Q_EMIT changed(kFilterPosters);
    }
}

void Settings::saveFilterPosters()
{
    // A timer may be stopped only from its own thread. Called from another one, a pending timer
    // simply fires later and writes the list again as it is then.
    if (QThread::currentThread() == thread())
        mFilterSaveTimer.stop();
    QStringList names;
    {
        QMutexLocker locker(&mFilterLock);
        ensureFilterPosters();
        // Copied under the lock and written after it is released, so lookups need not wait for the
        // disk.
        names = *mFilterPosters;
    }
    writeFilterPostersFile(names);
}

QStringList Settings::getFilterPosters()
{
    QMutexLocker locker(&mFilterLock);
    ensureFilterPosters();
    return *mFilterPosters;
}

void Settings::upFilterPosters(const QStringList &names)
{
    {
        QMutexLocker locker(&mFilterLock);
        // The old list is not loaded first, since it is replaced entirely.
        mFilterPosters = names;
    }
    if (QThread::currentThread() == thread())
        mFilterSaveTimer.stop();
    writeFilterPostersFile(names);
    Q_EMIT changed(kFilterPosters);
}

void Settings::blackListChangedNotification(const platform::Notification &notification)
{
    if (const auto names = namesFrom(notification.object))
        upFilterPosters(*names);
}

void Settings::scheduleFilterPostersSave()
{
    // Runs the lambda in the record's thread, directly or queued, because changes may come from
    // any thread but the timer may be started only from its own.
    QMetaObject::invokeMethod(this, [this] {
        // A running timer is not restarted, so steady changes cannot postpone the write: changes
        // at 0, 300 and 450 ms are all written at about 500 ms.
        if (!mFilterSaveTimer.isActive())
            mFilterSaveTimer.start();
    });
}

void Settings::writeFilterPostersFile(const QStringList &names)
{
    QVariantMap root;
    // Must use the same key that ensureFilterPosters() reads back.
    root.insert(kRoot, names);
    if (!platform::KeyedArchive::writeFile(filterPostersPath(), root))
        qWarning().noquote() << "could not write the poster blacklist";
}

// --- Palette ---

void Settings::rebuildPalette()
{
    // Sets the colours that depend on night alone; the text colours and backgrounds, which have
    // further inputs, follow in their own methods so that their setters can rebuild just them.
    if (mNight) {
        mHightLightColor = colorWithString("282828FF");
        mBlockColor = colorWithString("202020FF");
        mBorderColor = colorWithString("282828FF");
        mSeperateColor = colorWithString("282828FF");
        mLine3D1 = colorWithString("0A0A0AFF");
        mLine3D2 = colorWithString("1D1D1DFF");
        mNavLine = colorWithString("282828FF");
        mTabLine = colorWithString("282828FF");
    } else {
        mHightLightColor = grey(220.0 / 255.0);
        mBlockColor = Qt::white;
        mBorderColor = grey(202.0 / 255.0);
        mSeperateColor = colorWithString("C8C8C8FF");
        mLine3D1 = colorWithString("DEDEDEFF");
        mLine3D2 = colorWithString("FFFFFFFF");
        mNavLine = colorWithString("B2B2B2FF");
        mTabLine = colorWithString("B2B2B2FF");
    }
    rebuildTextColors();
    rebuildBackgrounds();
}

void Settings::rebuildTextColors()
{
    if (mNight) {
        // Where the brightness lies in its range, from 0 to 1; the cast keeps the division from
        // being done in integers. For the default 80 it is 30 / 205, about 0.146, which gives a
        // main text grey of about 0.659 and a secondary grey of about 0.567.
        const double share = double(mBrightness - kMinBrightness) / (kMaxBrightness - kMinBrightness);
        mFrontColor = grey(kNightTextDimmest + (1.0 - kNightTextDimmest) * share);
        mFrontGrayColor = grey(kNightGrayDimmest + (0.667 - kNightGrayDimmest) * share);
    } else {
        mFrontColor = grey(10.0 / 255.0);
        mFrontGrayColor = grey(30.0 / 255.0);
    }
}

void Settings::rebuildBackgrounds()
{
    // Night comes first and ignores the theme. By day theme 2, for example, takes the third entry
    // of both lists, while a theme outside 0..3 gets the plain pair at the end.
    if (mNight) {
        mBackgroundColor = colorWithString("121212FF");
        mBackgroundColor2 = colorWithString("181818FF");
    } else if (validTheme(mThreadBKOption)) {
        mBackgroundColor = pageBKColors().at(mThreadBKOption);
        mBackgroundColor2 = threadBKColors().at(mThreadBKOption);
    } else {
        mBackgroundColor = colorWithString("F7F7F7FF");
        mBackgroundColor2 = Qt::white;
    }
}

QList<QColor> Settings::threadBKColors()
{
    // Indexed by the theme number and paired with pageBKColors(), so reordering one list means
    // reordering the other.
    return {colorWithString("FFFFFFFF"), colorWithString("FCFFFCFF"), colorWithString("F9F9EBFF"),
            colorWithString("FDF7FCFF")};
}

QList<QColor> Settings::pageBKColors()
{
    return {colorWithString("F7F7F7FF"), colorWithString("F8FDF8FF"), colorWithString("f7f7e0FF"),
            colorWithString("F4E8F2FF")};
}

QString Settings::threadCssModel() const
{
    if (mNight)
        return QStringLiteral("night");
    // For example "day2" for theme 2; at night the theme number does not appear.
    return QStringLiteral("day%1").arg(mThreadBKOption);
}

QString Settings::placeholderImageName() const
{
    return mNight ? QStringLiteral("bbs_thumbnail_placeholder_nt.png") : QStringLiteral("bbs_thumbnail_placeholder.png");
}

QImage Settings::placeholderImage() const
{
    // Loaded anew on each call; a file that cannot be read gives a null image.
    return QImage(platform::AppFolders::resource(placeholderImageName()));
}

QColor Settings::titleSelectedColor() const
{
    return colorWithString("A54A00FF");
}

QColor Settings::channelTitleColor(bool selected) const
{
    if (selected)
        return mNight ? colorWithString("D9772FFF") : titleSelectedColor();
    // At night this is the secondary text colour, so it moves with the brightness setting.
    return mNight ? mFrontGrayColor : colorWithString("585858FF");
}

QFont Settings::readedTextFont() const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Sized in pixels, and independent of the fontType option.
    font.setPixelSize(15);
    return font;
}

QColor Settings::cellNameDayColor() const
{
    return UIColorEx::lightGrayExColor();
}

QColor Settings::cellTitleTextAtNightVisitedColor() const
{
    // Scales with the brightness but stays below white: 80 gives a grey of about 0.235 and the
    // highest value, 255, gives 0.75, both at 55 percent opacity.
    return grey(mBrightness * 0.75 / 255.0, 0.55);
}

BBSUser *Settings::currentUser() const
{
    // Asked from the login centre each time and not kept here, so a change of account needs no
    // update in this class.
    return BBSLoginCenter::loginCenter()->currentUser();
}

BBSAuthorPtr Settings::currentUserAuthor() const
{
    BBSUser *user = currentUser();
    // The user may be null, in which case the author is null too.
    return user ? user->showAuthor() : BBSAuthorPtr();
}

bool Settings::isLogined() const
{
    return BBSLoginCenter::loginCenter()->isLogined();
}

std::optional<QList<QNetworkCookie>> Settings::requestUseCustomCookies() const
{
    return BBSLoginCenter::loginCenter()->mLoginResCookie();
}

QString Settings::EULA() const
{
    BBSUser *user = currentUser();
    // A null text when there is no current user.
    return user ? user->EULA() : QString();
}
