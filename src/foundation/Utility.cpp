/*
 * Answers process-wide questions and does small jobs for the rest of the program, through static
 * calls over a few function-local states. The device profile, the factory table, the review state
 * and the calendar project each sit behind their own mutex; none is recursive, so a method must
 * let go of a lock before it calls another that takes it. Version tests go through one cached
 * number that a new profile clears. In review mode filterString() asks isInReview(), which may
 * start a fetch on the main thread; the answer updates the shared state and is then announced.
 */
#include "foundation/Utility.h"

#include "foundation/NSDictionaryEX.h"
#include "foundation/PropertyList.h"
#include "foundation/net/HttpClient.h"
#include "foundation/net/ServiceHosts.h"
#include "platform/AlertPresenter.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/PrivateFile.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QJsonArray>
#include <QUuid>
#include <QVarLengthArray>
#include <cerrno>
#include <algorithm>
#include <bitset>
#include <memory>
#include <sys/statvfs.h>

namespace {

// ---- device profile and version cache ----

struct DeviceState
{
    // Guards the fields below. The two caches are derived from the profile and must be reset along
    // with it: 0 and -1 mean "not read yet".
    QMutex lock;
    DeviceProfile profile;
    float cachedVersion = 0.0f;
    int majorVersion = -1;
};

DeviceState &device()
{
    static DeviceState state;
    return state;
}

// The leading number of a version text ("7.1.2" gives 7.1).
std::optional<float> scanFloat(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    // Set by a digit on either side of the point: "7." and ".5" pass, while "." or "iOS 7" give
    // nothing.
    bool digits = false;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    return float(NSDictionaryEX::textDoubleValue(text.mid(start, i - start)));
}

// Width and height must both match, in that order: the default profile's 750 x 1334 passes none of
// the three tests built on this.
bool screenModeIs(int width, int height)
{
    const DeviceProfile profile = Utility::deviceProfile();
    return profile.hasCurrentMode && profile.currentModeSize == QSize(width, height);
}

// ---- interface factories ----

struct NibRegistry
{
    QMutex lock;
    QHash<QString, Utility::NibFactory> factories;
};

NibRegistry &nibs()
{
    static NibRegistry registry;
    return registry;
}

// ---- review mode ----

const QString kReviewChangeNotification = QStringLiteral("APP_REVIEW_CHANGE");
// The configuration is two keys; a longer answer counts as none.
constexpr qint64 kMaxReviewBytes = 64 * 1024;

// The words masked while in review, and the first UTF-16 unit of each.
struct SpamWords
{
    QStringList words;
    std::bitset<0x10000> starts;
};

// What isInReview() and the configuration answer share. `fetchMark` says that a fetch was started
// and holds back further ones until resetConf(); `servedVersion` is null until an answer names a
// version, and resetConf() leaves it as it is.
struct ReviewState
{
    QMutex lock;
    bool review = true;
    bool fetchMark = false;
    QString servedVersion;
    std::shared_ptr<const SpamWords> spamWords;
    QPointer<QNetworkAccessManager> manager;
};

ReviewState &review()
{
    static ReviewState state;
    return state;
}

// Takes over the answer to a fetch. One without a body, or lacking either key, changes nothing and
// isn't announced, so the state stays at what it was. `runningVersion` is the version the fetch
// was started for.
void applyReviewAnswer(const QByteArray &body, const QString &runningVersion)
{
    if (body.isEmpty())
        return;
    const std::optional<QVariantMap> answer = NSDictionaryEX::dictionaryFromSerializationData(body);
    if (!answer || !NSDictionaryEX::isContainOfKey(*answer, QStringLiteral("review"))
        || !NSDictionaryEX::isContainOfKey(*answer, QStringLiteral("review_v")))
        return;
    const bool flag = NSDictionaryEX::boolValueForKey(*answer, QStringLiteral("review"));
    const QString served = NSDictionaryEX::stringValueForKey(*answer, QStringLiteral("review_v"));
    {
        ReviewState &state = review();
        QMutexLocker locker(&state.lock);
        state.servedVersion = served;
        // For an answer of true and "2.1", a running "2.1" is in review and a running "2.0" is
        // not. A null QString equals an empty one, so without isNull() an answer with no version
        // would match an application that has none set.
        state.review = flag && !served.isNull() && served == runningVersion;
    }
    qInfo().noquote() << "review status change..";
    // Posted after the lock is released, so that an observer run from here can call isInReview(),
    // which takes the same lock.
    platform::NotificationCenter::defaultCenter()->post(kReviewChangeNotification);
}

// Runs on the main thread: one GET of the configuration file; the answer
// comes back there too.
void startReviewFetch(const QString &runningVersion)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(app, [runningVersion] {
        ReviewState &state = review();
        if (!state.manager)
            state.manager = new QNetworkAccessManager(QCoreApplication::instance());
        QNetworkRequest request(Utility::reviewConfigurationUrl());
        request.setTransferTimeout(60000);
        QNetworkReply *reply = state.manager->get(request);
        HttpClient::limitAnswer(reply, kMaxReviewBytes);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, runningVersion] {
            // Only schedules the deletion: the reply is still emitting its signal here, and its
            // body is read below.
            reply->deleteLater();
            // Any answer with a body counts; a transport failure or an
            // answer past the limit has none.
            applyReviewAnswer(HttpClient::answerBody(reply, kMaxReviewBytes), runningVersion);
        });
    });
}

QString documentsSub(const QString &relative)
{
    return platform::AppFolders::documents() + QLatin1Char('/') + relative;
}

// Answers the path whether or not the folder could be made; a failure shows only as the warning
// CreaterFolder() logs.
QString madeFolder(const QString &path)
{
    Utility::CreaterFolder(path);
    return path;
}

struct CalendarProject
{
    QMutex lock;
    QString name;
};

CalendarProject &calendarProject()
{
    static CalendarProject project;
    return project;
}

} // namespace

// ---- device ----

DeviceProfile Utility::deviceProfile()
{
    QMutexLocker locker(&device().lock);
    return device().profile;
}

void Utility::setDeviceProfile(const DeviceProfile &profile)
{
    QMutexLocker locker(&device().lock);
    device().profile = profile;
    device().cachedVersion = 0.0f;
    device().majorVersion = -1;
}

bool Utility::isiPad()
{
    const DeviceProfile profile = deviceProfile();
    return IOSVersion32Late() && profile.reportsIdiom && profile.idiom == DeviceProfile::Idiom::Pad;
}

// The fallback answer: a system before 3.2, or a profile that reports no idiom, counts as a phone
// whatever its `idiom` says. With version "3.0" and idiom Pad, isiPad() is false and this is true.
bool Utility::isiPhone()
{
    const DeviceProfile profile = deviceProfile();
    return !IOSVersion32Late() || !profile.reportsIdiom || profile.idiom == DeviceProfile::Idiom::Phone;
}

bool Utility::isIPadDevice()
{
    return isiPad() || deviceProfile().model.toLower().contains(QLatin1String("ipad"));
}

bool Utility::isIPhoneDevice()
{
    return isiPhone() || deviceProfile().model.toLower().contains(QLatin1String("iphone"));
}

bool Utility::isIPodDevice()
{
    return deviceProfile().model.toLower().contains(QLatin1String("ipod"));
}

bool Utility::isScreenDoubleScale()
{
    return IOSVersion32Late() && deviceProfile().screenScale > 1.2;
}

bool Utility::isNormalIPhoneDevice() { return screenModeIs(320, 480); }
bool Utility::isRetainDevice() { return screenModeIs(640, 960); }
bool Utility::isRetain5Device() { return screenModeIs(640, 1136); }

// Reads the version once and then answers from the cache until setDeviceProfile() clears it.
// Results of 1.0 or less aren't taken from the cache, 0 being its empty mark, and are scanned
// again on each call.
float Utility::CurrentIOSVersion()
{
    DeviceState &state = device();
    QMutexLocker locker(&state.lock);
    if (state.cachedVersion > 1.0f)
        return state.cachedVersion;
    const std::optional<float> scanned = scanFloat(state.profile.systemVersion);
    // 0 is below all the thresholds that follow, so an unreadable version counts as older than
    // each release tested.
    if (!scanned)
        return 0.0f;
    state.cachedVersion = *scanned;
    return *scanned;
}

// The thresholds sit just under each release so that a version read as a
// float (4.0 may be 3.99999) still passes.
bool Utility::IOSVersion32Late() { return CurrentIOSVersion() > 3.19f; }
bool Utility::IOSVersion40Late() { return CurrentIOSVersion() > 3.9f; }
bool Utility::IOSVersion41Late() { return CurrentIOSVersion() > 3.9f; }
bool Utility::IOSVersion42Late() { return CurrentIOSVersion() > 4.19f; }
bool Utility::IOSVersion43Late() { return CurrentIOSVersion() > 4.29f; }
bool Utility::IOSVersion50Late() { return CurrentIOSVersion() > 4.9f; }
bool Utility::IOSVersion51Late() { return CurrentIOSVersion() >= 5.08f; }
bool Utility::IOSVersion52Late() { return CurrentIOSVersion() >= 5.18f; }
bool Utility::IOSVersion60Late() { return double(CurrentIOSVersion()) >= 5.9; }
bool Utility::IOSVersion70Late() { return double(CurrentIOSVersion()) >= 6.9; }
bool Utility::IOSVersion80Late() { return double(CurrentIOSVersion()) >= 7.9; }
bool Utility::isIOS4Late() { return IOSVersion40Late(); }

unsigned Utility::DeviceSystemMajorVersion()
{
    DeviceState &state = device();
    QMutexLocker locker(&state.lock);
    if (state.majorVersion < 0) {
        const QString text = state.profile.systemVersion.section(QLatin1Char('.'), 0, 0);
        // Kept at 0 or above: a negative number would read as "not cached" on the next call and
        // turn huge as unsigned.
        state.majorVersion = qMax(0, NSDictionaryEX::textIntValue(text));
    }
    return unsigned(state.majorVersion);
}

// ---- application ----

QString Utility::appVersion()
{
    return QCoreApplication::applicationVersion();
}

QString Utility::appBundleIdentifier()
{
    const QString name = QCoreApplication::applicationName();
    const QString domain = QCoreApplication::organizationDomain();
    if (domain.isEmpty())
        return name;
    // "dravik.example" and "reader" give "example.dravik.reader". Empty parts are skipped, so a
    // stray point in the domain doesn't leave a double one in the result.
    QStringList parts = domain.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    std::reverse(parts.begin(), parts.end());
    parts << name;
    return parts.join(QLatin1Char('.'));
}

// ---- folders and files ----

QString Utility::appResourceDir() { return platform::AppFolders::resources(); }
QString Utility::appResourceFile(const QString &name) { return platform::AppFolders::resource(name); }
QString Utility::appDocumentsDir() { return platform::AppFolders::documents(); }
QString Utility::appDocumentsFile(const QString &name) { return documentsSub(name); }
QString Utility::appCacheDir() { return platform::AppFolders::caches(); }
QString Utility::appCacheFile(const QString &name) { return platform::AppFolders::caches() + QLatin1Char('/') + name; }
QString Utility::AppDocumentSmileDir() { return madeFolder(documentsSub(QStringLiteral("smiles"))); }
QString Utility::AppDocumentPhotoDir() { return madeFolder(documentsSub(QStringLiteral("photos"))); }

bool Utility::FileIsExist(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool Utility::CreaterFolder(const QString &path)
{
    if (FileIsExist(path) && !QFileInfo(path).isDir())
        return true;
    // Folders of the user's state are the user's alone, existing ones too.
    if (!path.isEmpty() && platform::PrivateFile::makeFolder(path))
        return true;
    qWarning().noquote() << QStringLiteral("Create %1 failed!").arg(path);
    return false;
}

bool Utility::DeleteFile(const QString &path)
{
    const QFileInfo info(path);
    // exists() looks through a link at its target, so a dangling link is caught by isSymLink() and
    // still removed.
    if (path.isEmpty() || (!info.exists() && !info.isSymLink()))
        return true;
    // isDir() is also true for a link to a folder; without the second test the content of its
    // target would be removed.
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

bool Utility::CpFile(const QString &file, const QString &folder)
{
    const QFileInfo sourceInfo(file);
    if (file.isEmpty() || folder.isEmpty() || !sourceInfo.isFile())
        return false;
    const QString target = QDir(folder).filePath(sourceInfo.fileName());
    // A folder of that name can't be replaced by a rename: it goes first.
    if (QFileInfo(target).isDir() && !QFileInfo(target).isSymLink() && !DeleteFile(target))
        return false;
    return platform::PrivateFile::copy(file, target);
}

QString Utility::calendarProjectDir()
{
    return madeFolder(documentsSub(QStringLiteral("Calendars/%1").arg(getCurrentCalendarProject())));
}

QString Utility::calendarPaperDir() { return madeFolder(documentsSub(QStringLiteral("Calendars/Papers"))); }
QString Utility::calendarContainerDir() { return madeFolder(documentsSub(QStringLiteral("Calendars/Containers"))); }
QString Utility::calendarBackgroundDir() { return madeFolder(documentsSub(QStringLiteral("Calendars/Backgrounds"))); }
QString Utility::calendarPhotosDir() { return madeFolder(documentsSub(QStringLiteral("Calendars/Photos"))); }

QString Utility::getCurrentCalendarProject()
{
    CalendarProject &project = calendarProject();
    QMutexLocker locker(&project.lock);
    // Only a null name is replaced, which is also how a caller returns to the default; an empty
    // one stays as set.
    if (project.name.isNull())
        project.name = QStringLiteral("Default");
    return project.name;
}

void Utility::setCurrentCalendarProject(const QString &name)
{
    CalendarProject &project = calendarProject();
    QMutexLocker locker(&project.lock);
    project.name = name;
}

// Unlike the calendar folders, these paths are only put together: nothing is made on disk here, so
// a writer can't count on the folder being there.
QString Utility::DeviceListDir() { return documentsSub(QStringLiteral("sn_list")); }
QString Utility::LocalDevicePath() { return DeviceListDir() + QStringLiteral("/local.data"); }
QString Utility::DeviceListPath() { return DeviceListDir() + QStringLiteral("/list.data"); }
QString Utility::DeviceListIconDir() { return DeviceListDir() + QStringLiteral("/icons"); }
QString Utility::DeviceListIconPath(const QString &name) { return DeviceListIconDir() + QLatin1Char('/') + name; }

// ---- interface factories ----

void Utility::registerNib(const QString &className, NibFactory factory)
{
    NibRegistry &registry = nibs();
    QMutexLocker locker(&registry.lock);
    if (factory)
        registry.factories.insert(className, std::move(factory));
    else
        registry.factories.remove(className);
}

// Looks up the factory by class name, runs it and checks what it made. The check with inherits()
// is what makes the static_cast in the template form valid; an object of another class is deleted
// here, since no caller will get it.
QObject *Utility::loadNib(const QMetaObject *cls)
{
    if (!cls)
        return nullptr;
    // Copied out so that it runs without the lock: a factory may itself load or register other
    // interfaces, and the mutex isn't recursive.
    NibFactory factory;
    {
        NibRegistry &registry = nibs();
        QMutexLocker locker(&registry.lock);
        factory = registry.factories.value(QString::fromLatin1(cls->className()));
    }
    if (!factory) {
        qWarning().noquote() << QStringLiteral("no interface registered for %1").arg(QLatin1String(cls->className()));
        return nullptr;
    }
    QObject *object = factory();
    if (object && object->metaObject()->inherits(cls))
        return object;
    delete object;
    return nullptr;
}

// ---- identifiers and time stamps ----

QString Utility::UUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString Utility::random3Text()
{
    const quint32 value = QRandomGenerator::global()->generate() % 899u + 100u;
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QString Utility::datetime13()
{
    const qint64 seconds = platform::Clock::nowMSecs() / 1000;
    // 1700000000123 ms become 1700000000, and with "412" the text is "1700000000412". It has 13
    // digits while the seconds have ten; a clock before 1970 counts as 0.
    return QString::number(quint64(qMax<qint64>(seconds, 0))) + random3Text();
}

QString Utility::randomText20()
{
    QRandomGenerator *random = QRandomGenerator::global();
    // Each piece has a fixed width because its lowest value already fills it: 10000000 to 99999998
    // twice, then 1000 to 9998, which makes 8 + 8 + 4 = 20 digits.
    const quint32 a = random->generate() % 89999999u + 10000000u;
    const quint32 b = random->generate() % 89999999u + 10000000u;
    const quint32 c = random->generate() % 8999u + 1000u;
    return QString::asprintf("%08u%08u%04u", a, b, c);
}

quint32 Utility::randomZeroTo(quint32 n)
{
    if (n == 0)
        return 0;
    return QRandomGenerator::global()->generate() % n;
}

QString Utility::MathRandom()
{
    const qint32 value = qint32(QRandomGenerator::global()->generate());
    // Widened to 64 bits before qAbs(), since the lowest 32-bit value has no positive counterpart
    // in 32 bits. Its 2147483648 gives "0.0021474836480000", the largest result.
    return QString::asprintf("%.16f", double(qAbs(qint64(value))) / 1e12);
}

// ---- JSON ----

namespace {

// The JSON text with every integer literal that a 64-bit integer can't hold
// put in quotes: the reader would make it a double and lose its digits, and
// such a number is an id, whose digits are what counts.
QByteArray quotingHugeIntegers(const QByteArray &json)
{
    // Cheap test first: a 19-digit run at least.
    int run = 0;
    bool any = false;
    for (const char c : json) {
        // Any 18 digits fit a 64-bit integer, so shorter runs need no second pass. Digits inside
        // strings count here too; that costs only the pass, which leaves strings alone.
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run >= 19) {
            any = true;
            break;
        }
    }
    if (!any)
        return json;

    QByteArray out;
    out.reserve(json.size() + 16);
    bool inString = false;
    for (qsizetype i = 0; i < json.size();) {
        const char c = json.at(i);
        if (inString) {
            out.append(c);
            // An escaped character is copied with its backslash, so the quote in \" doesn't end
            // the string.
            if (c == '\\' && i + 1 < json.size()) {
                out.append(json.at(i + 1));
                i += 2;
                continue;
            }
            inString = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out.append(c);
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out.append(c);
            ++i;
            continue;
        }
        // A number token: its characters up to the next delimiter.
        qsizetype end = i + 1;
        bool integer = true;
        while (end < json.size()) {
            const char d = json.at(end);
            if (d >= '0' && d <= '9') {
                ++end;
            } else if (d == '.' || d == 'e' || d == 'E' || d == '+' || d == '-') {
                // A fraction or exponent makes it no id; the token is still taken whole, so its
                // later digits aren't read as a new number.
                integer = false;
                ++end;
            } else {
                break;
            }
        }
        const QByteArray token = json.mid(i, end - i);
        bool fits = false;
        // 9223372036854775807 fits and stays a number; 9223372036854775808 doesn't and gets
        // quotes.
        token.toLongLong(&fits);
        // A lone "-" fails the conversion too; it is passed on bare for the reader to reject.
        const bool digits = token.size() > (token.startsWith('-') ? 1 : 0);
        if (integer && digits && !fits)
            out.append('"').append(token).append('"');
        else
            out.append(token);
        i = end;
    }
    return out;
}

} // namespace

// An integer beyond the 64-bit range (an id) is read as the text of its
// digits, not as an approximate double.
QVariant Utility::ParserJSONString(const QString &text)
{
    if (text.isNull())
        return {};
    const QByteArray utf8 = quotingHugeIntegers(text.toUtf8());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(utf8, &error);
    if (error.error == QJsonParseError::NoError)
        return document.toVariant();
    // A bare text, number, boolean or null: read it as the one element of a list.
    QJsonParseError wrappedError;
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + utf8 + "]", &wrappedError);
    // The size test turns down an empty text, which wraps to "[]", and "1,2", which would make two
    // elements.
    if (wrappedError.error == QJsonParseError::NoError && wrapped.isArray() && wrapped.array().size() == 1)
        return wrapped.array().at(0).toVariant();
    qWarning().noquote() << error.errorString();
    return {};
}

// ---- review mode ----

QUrl Utility::reviewConfigurationUrl()
{
    QUrl url = ServiceHosts::root(ServiceHosts::Service::Maker);
    url.setPath(QStringLiteral("/apps/%1/conf.plist").arg(appBundleIdentifier()));
    return url;
}

// Answers at once and doesn't wait for the server. The first call sets the mark and starts a
// fetch; until its answer is applied the result is the flag's starting value, true, and later
// calls return what the flag has become. After resetConf() the next call goes through the same
// steps again, unless an answer for another version is held.
bool Utility::isInReview()
{
    ReviewState &state = review();
    QString running;
    {
        QMutexLocker locker(&state.lock);
        if (state.fetchMark)
            return state.review;
        running = appVersion();
        // An answer can still be held here after resetConf(). One for the running version is
        // dropped so that a new fetch decides.
        if (!state.servedVersion.isNull()) {
            // An answer named another build: review is over for this process.
            if (state.servedVersion != running)
                return false;
            state.servedVersion = QString();
        }
        // Set under the lock before the fetch begins, so two threads calling together start only
        // one.
        state.fetchMark = true;
    }
    startReviewFetch(running);
    QMutexLocker locker(&state.lock);
    return state.review;
}

// Turns the flag back on and lets the next isInReview() fetch again. `servedVersion` stays, so an
// answer for another version keeps its effect.
void Utility::resetConf()
{
    ReviewState &state = review();
    QMutexLocker locker(&state.lock);
    state.fetchMark = false;
    state.review = true;
}

void Utility::resetReviewStateForTesting()
{
    ReviewState &state = review();
    QPointer<QNetworkAccessManager> manager;
    {
        QMutexLocker locker(&state.lock);
        state.fetchMark = false;
        state.review = true;
        state.servedVersion = QString();
        state.spamWords.reset();
        manager = state.manager;
    }
    // A fetch of the previous state must not answer into the fresh one.
    if (manager) {
        const QList<QNetworkReply *> replies = manager->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies) {
            // abort() emits finished() during the call, so the handler has to be cut first; the
            // deletion it would have scheduled is done here instead.
            QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
}

// isInReview() comes before the lock because it takes the same one. The list is read on first
// need, a pass over the text marks the words it holds, and only the marked ones are replaced.
QString Utility::filterString(const QString &text)
{
    if (!isInReview())
        return text;
    ReviewState &state = review();
    std::shared_ptr<const SpamWords> spam;
    {
        QMutexLocker locker(&state.lock);
        if (!state.spamWords) {
            // Read under the lock, so only one thread loads it at a time. When the file is missing
            // or not of the expected form nothing is stored: the text goes back unmasked and the
            // next call tries again.
            const std::optional<QVariant> root = PropertyList::readFile(appResourceFile(QStringLiteral("spam.plist")));
            if (root && root->metaType().id() == QMetaType::QVariantMap) {
                const QVariant list = root->toMap().value(QStringLiteral("spam"));
                if (list.metaType().id() == QMetaType::QString) {
                    auto words = std::make_shared<SpamWords>();
                    words->words = list.toString().split(QLatin1Char(','));
                    for (const QString &word : std::as_const(words->words)) {
                        if (!word.isEmpty())
                            words->starts.set(word.front().unicode());
                    }
                    state.spamWords = std::move(words);
                }
            }
        }
        if (!state.spamWords)
            return text;
        spam = state.spamWords;
    }
    // The words are replaced in the list's order, each one everywhere. One
    // pass over the text finds the words it holds; the others are not
    // looked for again (a floor's body is masked word by word, and a page
    // has a thousand of them). A word with an 'x' is always looked for: an
    // earlier word's "xx" may make it.
    const QStringList &words = spam->words;
    QVarLengthArray<bool, 32> held(words.size());
    bool any = false;
    for (qsizetype w = 0; w < words.size(); ++w) {
        held[w] = words.at(w).contains(QLatin1Char('x'));
        any = any || held[w];
    }
    const QStringView view(text);
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (!spam->starts.test(view[i].unicode()))
            continue;
        for (qsizetype w = 0; w < words.size(); ++w) {
            const QString &word = words.at(w);
            if (!held[w] && !word.isEmpty() && word.front() == view[i] && view.sliced(i).startsWith(word)) {
                held[w] = true;
                any = true;
            }
        }
    }
    if (!any)
        return text;
    QString result = text;
    // The list's order shows in the result: with "ab,abc" the text "abc" becomes "xxc", and the
    // second word no longer finds its match.
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (held[w] && !words.at(w).isEmpty())
            result.replace(words.at(w), QStringLiteral("xx"), Qt::CaseSensitive);
    }
    return result;
}

// ---- others ----

void Utility::showAlert(const QString &text)
{
    platform::AlertPresenter::shared()->notice(text, QString(), {QStringLiteral("确认")});
}

QString Utility::countryFullName(const QString &code)
{
    if (code.isNull())
        return {};
    // Loaded on the first call with a code and kept for the process; a file that can't be read
    // leaves an empty table, so each code then gets a null name.
    static const QVariantMap countries = [] {
        const std::optional<QVariant> root = PropertyList::readFile(appResourceFile(QStringLiteral("country_list.plist")));
        return root ? root->toMap() : QVariantMap();
    }();
    const QVariant name = countries.value(code);
    return name.metaType().id() == QMetaType::QString ? name.toString() : QString();
}

QVariant Utility::GetUserDefaults(const QString &key)
{
    if (key.isNull())
        return {};
    return platform::UserDefaults::standardUserDefaults().value(key);
}

void Utility::SetUserDefaults(const QString &key, const QVariant &object)
{
    // An invalid value is ignored, so this call can't be used to remove a key.
    if (key.isNull() || !object.isValid())
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setValue(key, object);
    defaults.synchronize();
}

QString Utility::StringFromFrequency(quint64 value)
{
    const double v = double(value);
    struct Unit
    {
        double below;
        double divisor;
        const char *name;
    };
    static const Unit units[] = {
        {1e3, 1, "Hz"}, {1e6, 1e3, "KHz"}, {1e9, 1e6, "MHz"}, {1e12, 1e9, "GHz"}, {1e15, 1e12, "THz"}, {1e18, 1e15, "PHz"},
    };
    // The first row whose limit lies above the value is used: 2400000 passes over Hz and KHz and
    // gives "2 MHz". Rounding can reach the next unit's start, as 999999 gives "1000 KHz". From
    // 1e18 on no row fits and the plain number of Hz is printed.
    for (const Unit &unit : units) {
        if (v < unit.below)
            return QString::asprintf("%.0f %s", v / unit.divisor, unit.name);
    }
    return QString::asprintf("%.0f Hz", v);
}

QString Utility::StringFromDiskSize(quint64 bytes)
{
    const double v = double(bytes);
    QString text;
    // The limits are tested on the exact integer: 1048576 gives "1024KB", 1048577 gives "1MB", and
    // 1073741824 still gives "1024MB".
    if (bytes <= 1048576ull)
        text = QString::asprintf("%.0fKB", v / 1024.0);
    else if (bytes > 1073741824ull)
        text = QString::asprintf("%.1fGB", v / 1073741824.0);
    else
        text = QString::asprintf("%.0fMB", v / 1048576.0);
    return text.isEmpty() ? QStringLiteral("0 KB") : text;
}

std::optional<quint64> Utility::DreeDiskSpace()
{
    struct statvfs info;
    const QByteArray path = QFile::encodeName(platform::AppFolders::root());
    if (::statvfs(path.constData(), &info) != 0) {
        // Kept before logging, which may itself change errno.
        const int code = errno;
        qWarning().noquote() << QStringLiteral("Error Obtaining File System Info: Domain = %1, Code = %2")
                                    .arg(QStringLiteral("POSIX"))
                                    .arg(code);
        return std::nullopt;
    }
    // f_bavail counts the blocks an unprivileged user may still use, in units of f_frsize; both
    // are widened first so that the product is formed in 64 bits.
    return quint64(info.f_bavail) * quint64(info.f_frsize);
}

QString Utility::DreeDiskSpaceString()
{
    const std::optional<quint64> space = DreeDiskSpace();
    if (!space)
        return {};
    return StringFromDiskSize(*space);
}
