// What the reader chose survives the program's end by a signal: the real
// program, started on a home of its own, stopped with SIGTERM (a log-out,
// `kill`) and then with SIGINT (Ctrl+C), leaves the record it held on disk
// each time, and its next start reads it.
//
// The record the running program holds is made to differ from the one on
// disk, as a choice made in the options panel does (kept in memory until
// the next save): the disk holds the reader's font size, night mode and
// slider side when the program starts, and once the program has read them
// and shown its first list the test writes the defaults over them on disk.
// Only a save on the way out puts the choices back.
#include "FakeSampleSite.h"
#include "FakeService.h"
#include "forum/model/Settings.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "weather/FindCityGPS.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>

using namespace Qt::StringLiterals;

namespace {

struct Choices
{
    int fontType;
    bool night;
    int sliderSide;
};

void store(const Choices &choices)
{
    platform::UserDefaults::standardUserDefaults().synchronize();
    const std::unique_ptr<Settings> record = Settings::loadFromDefaults();
    record->setFontType(choices.fontType);
    record->setWebSliderLeft(choices.sliderSide);
    record->setNight(choices.night); // saves
    record->saveSetting();
}

Choices stored()
{
    platform::UserDefaults::standardUserDefaults().synchronize();
    const std::unique_ptr<Settings> record = Settings::loadFromDefaults();
    return {record->fontType(), record->night(), record->webSliderLeft()};
}

// The keys of the user-defaults file as it is on disk now.
QStringList storedKeys()
{
    const QSettings file(platform::UserDefaults::standardUserDefaults().fileName(), QSettings::IniFormat);
    return file.allKeys();
}

// The rows of a list the program has shown are kept under this prefix.
bool isListRows(const QString &key)
{
    return key.startsWith(u"_topic_cache_key_"_s);
}

void forgetShownLists()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    for (const QString &key : storedKeys()) {
        if (isListRows(key))
            defaults.remove(key);
    }
    defaults.synchronize();
}

TEST(PreferencesSurviveSignals, TheChoicesHeldAreSavedWhenASignalEndsTheProgram)
{
    const QString program = QCoreApplication::applicationDirPath() + u"/../bin/dravik"_s;
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "dravik is not built";
    test::ScopedHome home;
    platform::ScopedUserDefaults defaults;
    FakeService fake;
    FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(fake);
    ASSERT_TRUE(fake.start());
    // No question about the position at the first start.
    FindCityGPS::setAuthorization(FindCityGPS::Denied);

    const Choices chosen{2, true, 1};
    const Choices defaultsOnDisk{1, false, 0};
    store(chosen);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        forgetShownLists();
        QProcess dravik;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DRAVIK_HOME"_s, home.path());
        environment.insert(u"DRAVIK_PROXY"_s, u"http://127.0.0.1:%1"_s.arg(fake.port()));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"QTWEBENGINE_DISABLE_SANDBOX"_s, u"1"_s);
        dravik.setProcessEnvironment(environment);
        dravik.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // As a terminal starts it, whatever this test inherited.
        dravik.setChildProcessModifier([] {
            for (const int handled : {SIGINT, SIGTERM, SIGHUP})
                std::signal(handled, SIG_DFL);
        });
        dravik.start(program, {});
        ASSERT_TRUE(dravik.waitForStarted(10000));

        // Up: the first list has been shown (its rows are kept on disk).
        const QDeadlineTimer deadline(60000);
        bool up = false;
        while (!up && !deadline.hasExpired() && dravik.state() == QProcess::Running) {
            const QStringList keys = storedKeys();
            up = std::any_of(keys.cbegin(), keys.cend(), isListRows);
            if (!up)
                dravik.waitForFinished(100);
        }
        ASSERT_TRUE(up) << "the program showed no list";
        EXPECT_EQ(dravik.state(), QProcess::Running);

        store(defaultsOnDisk);
        ASSERT_EQ(::kill(pid_t(dravik.processId()), signal), 0);
        ASSERT_TRUE(dravik.waitForFinished(30000)) << "the program did not end";
        EXPECT_EQ(dravik.exitStatus(), QProcess::NormalExit) << "killed by the signal";
        EXPECT_EQ(dravik.exitCode(), 0);

        const Choices after = stored();
        EXPECT_EQ(after.fontType, chosen.fontType);
        EXPECT_EQ(after.night, chosen.night);
        EXPECT_EQ(after.sliderSide, chosen.sliderSide);
    }
}

} // namespace
