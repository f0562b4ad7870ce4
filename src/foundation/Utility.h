#pragma once

#include <QMetaObject>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

// What the device tests answer. A desktop has no device of its own, so the
// answers come from this profile: a phone on system 7 unless a caller (a
// setting, a test) installs another.
struct DeviceProfile
{
    enum class Idiom { Phone, Pad };

    Idiom idiom = Idiom::Phone;
    // Whether the device reports an interface idiom at all.
    bool reportsIdiom = true;
    QString model = QStringLiteral("iPhone");
    QString systemVersion = QStringLiteral("7.0");
    double screenScale = 2.0;
    // Whether the screen reports its current mode, and that mode's size in
    // pixels (the 375 x 667 point window at scale 2).
    bool hasCurrentMode = true;
    QSize currentModeSize = QSize(750, 1334);
};

// Class-level helpers used everywhere: device kind and system version,
// folders and files, interface factories, identifiers and time stamps, JSON,
// and the store-review mode.
//
// Review mode: while on, texts shown to the reader have the words of the
// shipped list "spam.plist" (key "spam", words separated by ",") masked as
// "xx". It starts on and stays on until the maker's server says otherwise.
// The answer comes from
//     http://<maker host>/apps/<appBundleIdentifier()>/conf.plist
// where the maker host is the user-defaults setting "ServiceHostMaker"
// (ServiceHosts::Service::Maker, default maker.dravik.example). The file is a
// property list: "review" (boolean) and "review_v" (the application version
// the flag is for); an answer past 64 KB counts as none. Review mode is on only while "review" is true for the
// running version; an answer for another version turns it off for the rest
// of the process. Each answer posts "APP_REVIEW_CHANGE" on the default
// notification centre.
class Utility
{
public:
    Utility() = delete;

    static DeviceProfile deviceProfile();
    static void setDeviceProfile(const DeviceProfile &profile);

    static bool isiPad();
    static bool isiPhone();
    static bool isIPadDevice();
    static bool isIPhoneDevice();
    static bool isIPodDevice();
    static bool isScreenDoubleScale();
    // The screen mode is exactly 320 x 480, 640 x 960, 640 x 1136 pixels.
    static bool isNormalIPhoneDevice();
    static bool isRetainDevice();
    static bool isRetain5Device();

    // The system version as a number ("7.1.2" is 7.1), 0 when it has none.
    static float CurrentIOSVersion();
    static bool IOSVersion32Late();
    static bool IOSVersion40Late();
    static bool IOSVersion41Late();
    static bool IOSVersion42Late();
    static bool IOSVersion43Late();
    static bool IOSVersion50Late();
    static bool IOSVersion51Late();
    static bool IOSVersion52Late();
    static bool IOSVersion60Late();
    static bool IOSVersion70Late();
    static bool IOSVersion80Late();
    static bool isIOS4Late();
    // The number before the first "." of the system version.
    static unsigned DeviceSystemMajorVersion();

    // The application's version (QCoreApplication::applicationVersion()).
    static QString appVersion();
    // The reversed organisation domain followed by the application name
    // ("example.dravik.reader"); the application name alone without a domain.
    static QString appBundleIdentifier();

    static QString appResourceDir();
    static QString appResourceFile(const QString &name);
    static QString appDocumentsDir();
    static QString appDocumentsFile(const QString &name);
    static QString appCacheDir();
    static QString appCacheFile(const QString &name);
    // Documents/smiles and Documents/photos, made when missing (the path is
    // answered even when that fails).
    static QString AppDocumentSmileDir();
    static QString AppDocumentPhotoDir();
    static bool FileIsExist(const QString &path);
    // True when something exists at the path or the folder could be made. A
    // folder (made or found) is restricted to its owner, with any folder
    // made above it (platform::PrivateFile).
    static bool CreaterFolder(const QString &path);
    // True when nothing is left at the path. A link is removed, not what it
    // points to.
    static bool DeleteFile(const QString &path);
    // Copies a file into a folder under its own name, replacing what is there.
    // The copy is written beside the target and renamed over it, so a failed
    // copy leaves the old file as it was; it is its owner's alone.
    static bool CpFile(const QString &file, const QString &folder);

    static QString calendarProjectDir();
    static QString calendarPaperDir();
    static QString calendarContainerDir();
    static QString calendarBackgroundDir();
    static QString calendarPhotosDir();
    static QString getCurrentCalendarProject();
    static void setCurrentCalendarProject(const QString &project);
    static QString DeviceListDir();
    static QString LocalDevicePath();
    static QString DeviceListPath();
    static QString DeviceListIconDir();
    static QString DeviceListIconPath(const QString &name);

    // Interface objects by class name. A view or cell class registers a
    // factory under its class name; loadNib() makes a new object through it
    // and answers it when it is of the class asked for (the caller owns it),
    // else nothing.
    using NibFactory = std::function<QObject *()>;
    static void registerNib(const QString &className, NibFactory factory);
    static QObject *loadNib(const QMetaObject *cls);
    template<typename T>
    static T *loadNib()
    {
        return static_cast<T *>(loadNib(&T::staticMetaObject));
    }

    // 36 characters: upper-case hexadecimal digits in groups of 8-4-4-4-12.
    static QString UUID();
    // "100" to "998".
    static QString random3Text();
    // Seconds since 1970 followed by random3Text(): 13 digits.
    static QString datetime13();
    static QString randomText20();
    // 0 for n of 0.
    static quint32 randomZeroTo(quint32 n);
    static QString MathRandom();

    // The value of a JSON text (dictionary, list, text, number, boolean, or a
    // JSON null); an invalid QVariant for a null or malformed text.
    static QVariant ParserJSONString(const QString &text);

    static bool isInReview();
    static void resetConf();
    static QString filterString(const QString &text);
    // The address isInReview() fetches.
    static QUrl reviewConfigurationUrl();
    // For tests: the review state of a fresh process.
    static void resetReviewStateForTesting();

    // A notice with the text as title and one "确认" button.
    static void showAlert(const QString &text);
    // The full name of a country code, from the shipped "country_list.plist".
    static QString countryFullName(const QString &code);
    static QVariant GetUserDefaults(const QString &key);
    static void SetUserDefaults(const QString &key, const QVariant &object);
    // "%.0f Hz", "KHz", "MHz", "GHz", "THz", "PHz".
    static QString StringFromFrequency(quint64 value);
    // "%.0fKB" up to 1 MiB, "%.1fGB" above 1 GiB, "%.0fMB" between.
    static QString StringFromDiskSize(quint64 bytes);
    // Free bytes on the file system holding the application's home.
    static std::optional<quint64> DreeDiskSpace();
    static QString DreeDiskSpaceString();
};
