/*
 * Checks how a Settings record holds a forum reader's choices, announces and saves changes, and
 * derives its colours from night mode, theme and brightness. The state under test lives in three
 * places: an archive in the user defaults, the login in a credential store, and the poster
 * blacklist in a file of its own. A typical test either changes a Settings object and inspects
 * what reached those places, or plants a raw archive with storeRecord() and inspects what loading
 * makes of it. Several tests delete the stored archive halfway, so that hasStoredRecord() then
 * tells whether the next call saved by itself.
 */
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "forum/model/BBSArea.h"
#include "forum/model/BBSCoder.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "platform/AppFolders.h"
#include "platform/CredentialStore.h"
#include "platform/KeyedArchive.h"
#include "platform/MemoryCredentialStore.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"
#include "support/TextContrast.h"

namespace {

// These two names must match the ones Settings itself uses. With another key the helpers below
// would look at an entry that Settings does not touch, and checks that nothing was saved would
// pass without proving anything.
const QString kSetting = QStringLiteral("setting");
const QString kService = QStringLiteral("dravik-settings");

// Gives RRGGBBAA with alpha last, unlike QColor's own HexArgb name, which puts it first. An opaque
// colour therefore ends in FF: red, green and blue of 247 read "F7F7F7FF".
QString hex(const QColor &c)
{
    return QString::asprintf("%02X%02X%02X%02X", c.red(), c.green(), c.blue(), c.alpha());
}

// Gives each test its own home folder, user defaults and credential store. Google Test builds a
// new fixture object per test, so nothing saved by one test is meant to be seen by the next.
class ModelSettings : public testing::Test
{
protected:
    // The stored archive's record map; empty when none is stored.
    QVariantMap storedRecord()
    {
        const QVariant value = platform::UserDefaults::standardUserDefaults().value(kSetting);
        // The archive wraps the record in an outer map under "root", so two steps are needed:
        // decode the bytes, then take the inner map. Bytes that do not decode also end up as an
        // empty map, so a test that must tell "absent" from "broken" asks hasStoredRecord()
        // instead.
        const auto root = platform::KeyedArchive::unarchive(value.toByteArray());
        return root ? root->value(QStringLiteral("root")).toMap() : QVariantMap();
    }

    void storeRecord(const QVariantMap &record)
    {
        QVariantMap root;
        root.insert(QStringLiteral("root"), record);
        platform::UserDefaults::standardUserDefaults().setValue(kSetting, platform::KeyedArchive::archive(root));
    }

    // Builds a record as Settings would archive it, with the class name beside the values. Only
    // the keys given are present, which lets a test see how decoding treats a missing one.
    static QVariantMap record(std::initializer_list<std::pair<const char *, QVariant>> values)
    {
        QVariantMap map;
        // Decoding checks the class name: a record carrying a different one is passed over for the
        // defaults, as the foreign archive test shows.
        map.insert(BBSCoder::kClassKey, QStringLiteral("Settings"));
        for (const auto &[key, value] : values)
            map.insert(QString::fromLatin1(key), value);
        return map;
    }

    bool hasStoredRecord() { return platform::UserDefaults::standardUserDefaults().hasStoredValue(kSetting); }

    QString blacklistPath() { return platform::AppFolders::documents() + QStringLiteral("/filterposters"); }

    platform::CredentialStore &credentials() { return *mCredentials.store(); }

    // Members are built in this order and destroyed in reverse, so the home folder is in place
    // before the defaults and the credential store are set up and outlives both.
    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedCredentialStore mCredentials;
};

// Makes a new board object at each call, so two calls with the same arguments give equal values in
// separate objects. The tests use this to show that a board is found by its value and not by its
// pointer. The link also fills the third argument.
BBSTopicPtr board(const char *name, const char *link, bool favor = false)
{
    return BBSTopic::initWithValue(QString::fromUtf8(name), QString::fromUtf8(link), QString::fromUtf8(link), favor);
}

} // namespace

TEST_F(ModelSettings, FreshRecordHasTheDefaults)
{
    Settings s;
    // Null is the "no login" state. It is also what a test sets later to have a stored login
    // removed.
    EXPECT_TRUE(s.username().isNull());
    EXPECT_TRUE(s.password().isNull());
    EXPECT_TRUE(s.loadImage());
    EXPECT_TRUE(s.autoFullScreen());
    EXPECT_TRUE(s.enableFastOperation());
    EXPECT_EQ(s.fontType(), 1);
    EXPECT_EQ(s.historyEntry(), 0);
    EXPECT_EQ(s.filterOption(), 0);
    EXPECT_EQ(s.favorOption(), 0);
    // No value means that no board index has been set, which is different from an index with no
    // boards in it.
    EXPECT_FALSE(s.bbsArray().has_value());
    EXPECT_TRUE(s.bbsDynamicArray().isEmpty());
    EXPECT_FALSE(s.night());
    EXPECT_EQ(s.brightness(), 80);
    EXPECT_EQ(s.webSliderLeft(), 0);
    EXPECT_TRUE(s.hasWeather());
    EXPECT_TRUE(s.useGPSToLocalCity());
    EXPECT_FLOAT_EQ(s.favorVersion(), 0.0f);
    EXPECT_EQ(s.cacheModal(), 0);
    EXPECT_FALSE(s.showTip1());
    EXPECT_TRUE(s.enableFilter());
    EXPECT_EQ(s.threadBKOption(), 0);
    EXPECT_TRUE(s.getFilterPosters().isEmpty());
    EXPECT_FALSE(s.isHaveUserNameAndPwd());
    // Nothing is written by making a record.
    EXPECT_FALSE(hasStoredRecord());
    EXPECT_FALSE(QFile::exists(blacklistPath()));
}

// The allowed range includes both ends: 50 and 255 are kept, while 49 and 256 fall back to 80. A
// value outside is not moved to the nearest end, so 256 gives 80 and not 255.
TEST_F(ModelSettings, BrightnessOutside50To255BecomesEighty)
{
    const std::pair<int, int> cases[] = {{49, 80}, {50, 50}, {100, 100}, {255, 255}, {256, 80}, {-1, 80}, {0, 80}};
    for (const auto &[given, expected] : cases) {
        Settings set;
        // A new record already has brightness 80. Moving it to 100 first makes the fallback
        // visible; otherwise a setter that merely ignored 49 would pass too.
        set.setBrightness(100);
        set.setBrightness(given);
        EXPECT_EQ(set.brightness(), expected) << "set " << given;

        // The same rule has to hold on the way in from an archive, because decoding could
        // otherwise bring in a value that the setter would refuse.
        const auto decoded = Settings::fromArchive(record({{"brightness", qint64(given)}}));
        EXPECT_EQ(decoded->brightness(), expected) << "decoded " << given;
    }
}

TEST_F(ModelSettings, DecodedScrollBarSideAboveTwoBecomesRight)
{
    // Only values above 2 are corrected, and they become 1: 3 and 100 both give 1. A negative
    // value passes through unchanged, so -2 stays -2.
    const std::pair<qint64, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 1}, {100, 1}, {-2, -2}};
    for (const auto &[stored, expected] : cases)
        EXPECT_EQ(Settings::fromArchive(record({{"webSliderLeft", stored}}))->webSliderLeft(), expected) << stored;
    // Setting keeps what it is given.
    Settings s;
    s.setWebSliderLeft(5);
    EXPECT_EQ(s.webSliderLeft(), 5);
}

// One row of the table below: the mode and theme to set, then the expected page background, thread
// background and style name.
struct ThemeCase
{
    bool night;
    int theme;
    const char *page;
    const char *thread;
    const char *css;
};

TEST_F(ModelSettings, BackgroundsFollowNightAndTheme)
{
    // Themes 0 to 3 have colours of their own. A number outside them, such as 4 or -1, takes the
    // colours of theme 0 but still appears in the style name, giving "day4" and "day-1". At night
    // the theme has no influence on any of the three results.
    const ThemeCase cases[] = {
        {false, 0, "F7F7F7FF", "FFFFFFFF", "day0"},  {false, 1, "F8FDF8FF", "FCFFFCFF", "day1"},
        {false, 2, "F7F7E0FF", "F9F9EBFF", "day2"},  {false, 3, "F4E8F2FF", "FDF7FCFF", "day3"},
        {false, 4, "F7F7F7FF", "FFFFFFFF", "day4"},  {false, -1, "F7F7F7FF", "FFFFFFFF", "day-1"},
        {true, 0, "121212FF", "181818FF", "night"},  {true, 3, "121212FF", "181818FF", "night"},
        {true, 4, "121212FF", "181818FF", "night"},
    };
    for (const auto &c : cases) {
        Settings s;
        s.setThreadBKOption(c.theme);
        s.setNight(c.night);
        EXPECT_EQ(hex(s.backgroundColor()), QLatin1String(c.page)) << c.night << " " << c.theme;
        EXPECT_EQ(hex(s.backgroundColor2()), QLatin1String(c.thread)) << c.night << " " << c.theme;
        EXPECT_EQ(s.threadCssModel(), QLatin1String(c.css));
    }

    // The archive here has no theme key at all. It must decode to theme 0 with that theme's
    // colours, not to an unset palette.
    const auto noTheme = Settings::fromArchive(record({{"night", false}}));
    EXPECT_EQ(noTheme->threadBKOption(), 0);
    EXPECT_EQ(hex(noTheme->backgroundColor()), QStringLiteral("F7F7F7FF"));
    EXPECT_EQ(hex(noTheme->backgroundColor2()), QStringLiteral("FFFFFFFF"));

    // The list offered for choosing a theme must agree with the thread column of the table above,
    // entry by entry for themes 0 to 3.
    QStringList threadColors;
    for (const QColor &c : Settings::threadBKColors())
        threadColors << hex(c);
    EXPECT_EQ(threadColors, (QStringList{"FFFFFFFF", "FCFFFCFF", "F9F9EBFF", "FDF7FCFF"}));
}

TEST_F(ModelSettings, PaletteByMode)
{
    Settings s;
    using Getter = QColor (Settings::*)() const;
    // Each row holds a pointer to a getter with its day and night colour, so the same object can
    // be read twice, once on each side of setNight(). The two text colours at night also depend on
    // brightness; the values here belong to the default of 80.
    const std::tuple<const char *, Getter, const char *, const char *> cases[] = {
        {"hightLightColor", &Settings::hightLightColor, "DCDCDCFF", "282828FF"},
        {"blockColor", &Settings::blockColor, "FFFFFFFF", "202020FF"},
        {"borderColor", &Settings::borderColor, "CACACAFF", "282828FF"},
        {"seperateColor", &Settings::seperateColor, "C8C8C8FF", "282828FF"},
        {"line3D1", &Settings::line3D1, "DEDEDEFF", "0A0A0AFF"},
        {"line3D2", &Settings::line3D2, "FFFFFFFF", "1D1D1DFF"},
        {"navLine", &Settings::navLine, "B2B2B2FF", "282828FF"},
        {"tabLine", &Settings::tabLine, "B2B2B2FF", "282828FF"},
        {"frontColor", &Settings::frontColor, "0A0A0AFF", "A8A8A8FF"},
        {"frontGrayColor", &Settings::frontGrayColor, "1E1E1EFF", "919191FF"},
    };
    for (const auto &[name, getter, day, night] : cases)
        EXPECT_EQ(hex((s.*getter)()), QLatin1String(day)) << name << " by day";
    s.setNight(true);
    for (const auto &[name, getter, day, night] : cases)
        EXPECT_EQ(hex((s.*getter)()), QLatin1String(night)) << name << " at night";

    // The record is still in night mode from the step above. The same getters are read again after
    // switching back, so the test also covers the return from night to day.
    EXPECT_EQ(s.keyboardAppearance(), 1);
    EXPECT_EQ(s.activityIndicatorViewStyle(), 1);
    EXPECT_EQ(s.placeholderImageName(), QStringLiteral("bbs_thumbnail_placeholder_nt.png"));
    EXPECT_EQ(hex(s.titleSelectedColor()), QStringLiteral("A54A00FF"));
    s.setNight(false);
    EXPECT_EQ(s.keyboardAppearance(), 0);
    EXPECT_EQ(s.activityIndicatorViewStyle(), 2);
    EXPECT_EQ(s.placeholderImageName(), QStringLiteral("bbs_thumbnail_placeholder.png"));
    EXPECT_EQ(s.readedTextFont().pixelSize(), 15);
}

TEST_F(ModelSettings, PlaceholderPicturesShipInBothThemes)
{
    Settings s;
    // A thumbnail's place: light by day, dark at night.
    for (const bool night : {false, true}) {
        s.setNight(night);
        const QImage image = s.placeholderImage();
        // Stops the test here if the picture could not be loaded, since the pixel reads below need
        // a real image.
        ASSERT_FALSE(image.isNull()) << night;
        EXPECT_EQ(image.size(), QSize(80, 60)) << night;
        // One pixel in from the corner stands for the background. Its grey value runs from 0 to
        // 255, so 128 splits light from dark: above it is expected by day, at or below it at
        // night.
        const int corner = qGray(image.pixel(1, 1));
        EXPECT_EQ(corner > 128, !night) << corner;
        EXPECT_NE(image.pixel(40, 40), image.pixel(1, 1)) << "the picture in the middle";
    }
}

// At the top brightness of 255 the main text is pure white, and at the bottom value of 50 it
// equals the dimmest constant. Together with the default of 80, which gives A8 per channel, this
// pins the scale at both ends and once in between.
TEST_F(ModelSettings, NightTextFollowsBrightness)
{
    Settings s;
    s.setBrightness(255);
    s.setNight(true);
    EXPECT_EQ(hex(s.frontColor()), QStringLiteral("FFFFFFFF"));
    EXPECT_NEAR(s.frontGrayColor().redF(), 0.667, 0.001);
    EXPECT_NEAR(s.cellTitleTextAtNightVisitedColor().redF(), 0.75, 0.001);
    EXPECT_NEAR(s.cellTitleTextAtNightVisitedColor().alphaF(), 0.55, 0.01);
    // Night mode is already on at this point, so the brightness setter must recompute the text
    // colours itself. The tolerance of 0.002 is about half of one 8-bit colour step, 1/255 or
    // roughly 0.004.
    s.setBrightness(50);
    EXPECT_NEAR(s.frontColor().redF(), Settings::kNightTextDimmest, 0.002);
    EXPECT_NEAR(s.frontGrayColor().redF(), Settings::kNightGrayDimmest, 0.002);
}

// However dim the reader makes the night text, both text colours stay
// readable (WCAG's 4.5:1 for body text) on the night backgrounds, and the
// main text stays brighter than the secondary.
TEST_F(ModelSettings, NightTextStaysReadableAtEveryBrightness)
{
    Settings s;
    s.setNight(true);
    // Both ends are included. The loop walks through the whole range because the two text colours
    // change with brightness while the backgrounds stay dark, so a gap could open at any single
    // value.
    for (int brightness = Settings::kMinBrightness; brightness <= Settings::kMaxBrightness; ++brightness) {
        s.setBrightness(brightness);
        for (const QColor &background : {s.backgroundColor(), s.backgroundColor2(), s.blockColor()}) {
            EXPECT_GE(test::contrastRatio(s.frontColor(), background), test::kBodyTextContrast) << brightness;
            EXPECT_GE(test::contrastRatio(s.frontGrayColor(), background), test::kBodyTextContrast)
                << brightness;
        }
        EXPECT_GT(s.frontColor().redF(), s.frontGrayColor().redF()) << brightness;
    }
}

TEST_F(ModelSettings, ChangesAreAnnouncedOnceAfterThePaletteIsRebuilt)
{
    Settings s;
    QStringList seen;
    QString nightBackground;
    // Reads the background while the signal is being delivered. If the signal came before the
    // palette was rebuilt, the listener would still get the day colour and a screen repainting
    // itself on the signal would be one step behind.
    QObject::connect(&s, &Settings::changed, [&](const QString &key) {
        seen << key;
        if (key == QLatin1String("night"))
            nightBackground = hex(s.backgroundColor());
    });

    using Step = std::function<void()>;
    // Each step must set something other than the current value, or its first run would announce
    // nothing. That is why switches that start on, such as hasWeather, are turned off here, and
    // fontType goes from 1 to 2. A new step has to follow the same rule.
    const std::pair<const char *, Step> steps[] = {
        {"night", [&] { s.setNight(true); }},
        {"threadBKOption", [&] { s.setThreadBKOption(2); }},
        {"brightness", [&] { s.setBrightness(120); }},
        {"fontType", [&] { s.setFontType(2); }},
        {"webSliderLeft", [&] { s.setWebSliderLeft(1); }},
        {"historyEntry", [&] { s.setHistoryEntry(2); }},
        {"filterOption", [&] { s.setFilterOption(3); }},
        {"favorOption", [&] { s.setFavorOption(1); }},
        {"hasWeather", [&] { s.setHasWeather(false); }},
        {"useGPSToLocalCity", [&] { s.setUseGPSToLocalCity(false); }},
        {"enableFilter", [&] { s.setEnableFilter(false); }},
        {"showTip1", [&] { s.setShowTip1(true); }},
        {"cacheModal", [&] { s.setCacheModal(2); }},
        {"loadImage", [&] { s.setLoadImage(false); }},
        {"screenBrightness", [&] { s.setScreenBrightness(0.5f); }},
        {"username", [&] { s.setUsername(QStringLiteral("u")); }},
    };
    for (const auto &[key, step] : steps) {
        seen.clear();
        step();
        // Comparing the whole list checks two things at once: the key is right, and no second
        // signal came with it.
        EXPECT_EQ(seen, QStringList{QString::fromLatin1(key)});
        // The same value again says nothing.
        seen.clear();
        step();
        EXPECT_TRUE(seen.isEmpty()) << key;
    }
    EXPECT_EQ(nightBackground, QStringLiteral("121212FF"));

    seen.clear();
    // The comparison is made after the range rule is applied. Brightness stands at 120 from the
    // steps above; 300 turns into 80 and is announced, then 7 turns into 80 as well and is silent.
    s.setBrightness(300); // becomes 80
    s.setBrightness(7);   // also 80: no change
    EXPECT_EQ(seen, QStringList{QStringLiteral("brightness")});

    // Unlike the text brightness, the screen brightness is limited to the nearest end of its
    // range: 3 becomes 1 and -1 becomes 0.
    s.setScreenBrightness(3.0f);
    EXPECT_FLOAT_EQ(s.screenBrightness(), 1.0f);
    s.setScreenBrightness(-1.0f);
    EXPECT_FLOAT_EQ(s.screenBrightness(), 0.0f);
}

TEST_F(ModelSettings, PictureLoadingSavesOnlyOnChangeNightAlways)
{
    Settings s;
    // True is already the default, so this is no change and must leave the defaults untouched.
    s.setLoadImage(true);
    EXPECT_FALSE(hasStoredRecord());
    s.setLoadImage(false);
    ASSERT_TRUE(hasStoredRecord());
    EXPECT_FALSE(storedRecord().value(QStringLiteral("loadImage")).toBool());

    // Clears the archive written a moment ago, so that the next check can only be satisfied by
    // setNight() itself.
    platform::UserDefaults::standardUserDefaults().remove(kSetting);
    s.setNight(false); // same value, still saved
    EXPECT_TRUE(hasStoredRecord());

    platform::UserDefaults::standardUserDefaults().remove(kSetting);
    // These setters change the record in memory only. Their values reach the disk with the next
    // saveSetting(), or with a setter that saves, such as setNight().
    s.setFontType(0);
    s.setBrightness(200);
    EXPECT_FALSE(hasStoredRecord());
}

// Gives nearly every value something other than its default, so that a key lost on the way out or
// in would show up as the default when read back. The key names are a stored format: renaming one
// would drop the value from archives written earlier.
TEST_F(ModelSettings, SavedRecordReadsBackWithTheSameKeys)
{
    Settings s;
    s.setLoadImage(false);
    s.setAutoFullScreen(false);
    s.setEnableFastOperation(false);
    s.setFontType(2);
    s.setHistoryEntry(1);
    s.setFilterOption(2);
    s.setFavorOption(1);
    s.setBbsArray(QList<BBSAreaPtr>{BBSArea::initWithValue("index", "i")});
    s.setBbsDynamicArray({BBSArea::initWithValue("mine", "m")});
    s.setBrightness(200);
    s.setWebSliderLeft(2);
    s.setHasWeather(false);
    s.setUseGPSToLocalCity(false);
    s.setFavorVersion(1.5f);
    s.setCacheModal(1);
    s.setFavorTopics({board("b", "L")});
    s.setShowTip1(true);
    s.setEnableFilter(false);
    s.setThreadBKOption(3);
    s.setNight(true); // saves
    s.setUsername(QStringLiteral("reader"));
    s.setPassword(QStringLiteral("secret-pw"));
    // The save made by setNight() happened before the login was set, so this second one is needed
    // to carry the login out as well.
    s.saveSetting();

    QStringList keys = storedRecord().keys();
    // The class name is part of the archive's format and not a setting. Once it is gone, exactly
    // twenty keys must remain, with no username or password among them.
    keys.removeAll(BBSCoder::kClassKey);
    keys.sort();
    QStringList expected = {"loadImage",    "autoFullScreen", "enableFastOperation", "fontType",
                            "historyEntry", "filterOption",   "favorOption",         "bbsArray",
                            "bbsDynamicArray", "night",       "brightness",          "webSliderLeft",
                            "hasWeather",   "useGPSToLocalCity", "favorVersion",     "cacheModal",
                            "favorTopics",  "showTip1",       "enableFilter",        "threadBKOption"};
    expected.sort();
    EXPECT_EQ(keys, expected);

    const auto r = Settings::loadFromDefaults();
    EXPECT_FALSE(r->loadImage());
    EXPECT_FALSE(r->autoFullScreen());
    EXPECT_FALSE(r->enableFastOperation());
    EXPECT_EQ(r->fontType(), 2);
    EXPECT_EQ(r->historyEntry(), 1);
    EXPECT_EQ(r->filterOption(), 2);
    EXPECT_EQ(r->favorOption(), 1);
    ASSERT_TRUE(r->bbsArray());
    // The getter joins the board index with the user's own groups, here 1 + 1 = 2. Had the joined
    // list been archived as the index, loading would add the user's group a second time and give
    // 3.
    ASSERT_EQ(r->bbsArray()->size(), 2);
    EXPECT_EQ(r->bbsArray()->at(0)->name(), QStringLiteral("index"));
    EXPECT_EQ(r->bbsArray()->at(1)->name(), QStringLiteral("mine"));
    EXPECT_EQ(r->bbsDynamicArray().size(), 1);
    EXPECT_TRUE(r->night());
    EXPECT_EQ(r->brightness(), 200);
    EXPECT_EQ(r->webSliderLeft(), 2);
    EXPECT_FALSE(r->hasWeather());
    EXPECT_FALSE(r->useGPSToLocalCity());
    EXPECT_FLOAT_EQ(r->favorVersion(), 1.5f);
    EXPECT_EQ(r->cacheModal(), 1);
    ASSERT_EQ(r->favorTopics().size(), 1);
    EXPECT_EQ(r->favorTopics().first()->link(), QStringLiteral("L"));
    EXPECT_TRUE(r->showTip1());
    EXPECT_FALSE(r->enableFilter());
    EXPECT_EQ(r->threadBKOption(), 3);
    // Brightness 200 gives E4 per channel. The value shows that loading rebuilds the palette from
    // the restored night mode and brightness, without any setter being called.
    EXPECT_EQ(hex(r->frontColor()), QStringLiteral("E4E4E4FF"));
    EXPECT_EQ(r->username(), QStringLiteral("reader"));
    EXPECT_EQ(r->password(), QStringLiteral("secret-pw"));
}

// Three kinds of bad data all lead to the defaults, told apart by fontType: the default is 1 while
// the planted records say 2. Bytes that cannot be decoded are deleted on loading, whereas a
// readable record of another class is kept.
TEST_F(ModelSettings, BrokenOrForeignArchiveGivesTheDefaults)
{
    platform::UserDefaults::standardUserDefaults().setValue(kSetting, QByteArray("not an archive"));
    auto broken = Settings::loadFromDefaults();
    EXPECT_EQ(broken->fontType(), 1);
    EXPECT_FALSE(hasStoredRecord());

    // A truncated archive is as broken as garbage.
    QVariantMap root;
    root.insert(QStringLiteral("root"), record({{"fontType", 2}}));
    const QByteArray good = platform::KeyedArchive::archive(root);
    platform::UserDefaults::standardUserDefaults().setValue(kSetting, good.left(good.size() - 3));
    EXPECT_EQ(Settings::loadFromDefaults()->fontType(), 1);
    EXPECT_FALSE(hasStoredRecord());

    // record() has already put in the class name "Settings"; inserting the same key again replaces
    // it. The archive is otherwise well formed, so only the class check can reject it.
    QVariantMap foreign = record({{"fontType", 2}});
    foreign.insert(BBSCoder::kClassKey, QStringLiteral("BBSItem"));
    storeRecord(foreign);
    EXPECT_EQ(Settings::loadFromDefaults()->fontType(), 1);
    EXPECT_TRUE(hasStoredRecord()); // left for the next save to replace
}

TEST_F(ModelSettings, LoginLivesInTheCredentialStoreOnly)
{
    Settings s;
    s.setUsername(QStringLiteral("reader"));
    s.setPassword(QStringLiteral("pa55-word"));
    s.saveSetting();
    EXPECT_EQ(credentials().read(kService, QStringLiteral("username")), QStringLiteral("reader"));
    EXPECT_EQ(credentials().read(kService, QStringLiteral("password")), QStringLiteral("pa55-word"));
    EXPECT_FALSE(storedRecord().contains(QStringLiteral("username")));
    EXPECT_FALSE(storedRecord().contains(QStringLiteral("password")));
    // Writes pending values out first, so that the search below runs over the real file contents.
    // Searching the raw bytes also catches a password stored under some unexpected key.
    platform::UserDefaults::standardUserDefaults().synchronize();
    EXPECT_FALSE(test::readFile(platform::UserDefaults::standardUserDefaults().fileName()).contains("pa55-word"));

    // Forgetting the login removes both items.
    s.setUsername(QString());
    s.setPassword(QString());
    s.saveSetting();
    EXPECT_FALSE(credentials().read(kService, QStringLiteral("username")).has_value());
    EXPECT_FALSE(credentials().read(kService, QStringLiteral("password")).has_value());
}

TEST_F(ModelSettings, TheCredentialStoreIsAskedOnlyOnceTheLoginIsNeeded)
{
    // A locked keyring shows its unlock prompt when it is asked: loading and
    // saving the settings at start-up leave the store alone.
    class CountingStore : public platform::MemoryCredentialStore
    {
    public:
        std::optional<QString> read(const QString &service, const QString &key) override
        {
            ++calls;
            return MemoryCredentialStore::read(service, key);
        }
        bool write(const QString &service, const QString &key, const QString &secret) override
        {
            ++calls;
            return MemoryCredentialStore::write(service, key, secret);
        }
        bool remove(const QString &service, const QString &key) override
        {
            ++calls;
            return MemoryCredentialStore::remove(service, key);
        }
        int calls = 0;
    };
    auto store = std::make_shared<CountingStore>();
    store->MemoryCredentialStore::write(kService, QStringLiteral("username"), QStringLiteral("reader"));
    store->MemoryCredentialStore::write(kService, QStringLiteral("password"), QStringLiteral("pa55"));
    // Takes the place of the fixture's store until the end of this test. It must be in force
    // before loadFromDefaults(), or the calls would go uncounted.
    platform::ScopedCredentialStore scoped(store);
    storeRecord(record({{"fontType", 2}}));

    const auto s = Settings::loadFromDefaults();
    s->setFontType(0);
    s->saveSetting();
    EXPECT_EQ(store->calls, 0);

    // The login asks, once; later saves write only what changed.
    EXPECT_TRUE(s->isHaveUserNameAndPwd());
    EXPECT_EQ(s->username(), QStringLiteral("reader"));
    EXPECT_EQ(s->password(), QStringLiteral("pa55"));
    // One read for the username and one for the password. The getters after the first question
    // answer from memory, so three calls on the record still cost only two on the store.
    EXPECT_EQ(store->calls, 2);
    s->saveSetting();
    // Nothing about the login has changed since it was read, so this save must not touch the
    // store.
    EXPECT_EQ(store->calls, 2);
    s->setPassword(QStringLiteral("new"));
    s->saveSetting();
    EXPECT_EQ(store->MemoryCredentialStore::read(kService, QStringLiteral("password")), QStringLiteral("new"));
    EXPECT_EQ(store->MemoryCredentialStore::read(kService, QStringLiteral("username")), QStringLiteral("reader"));
}

// An archive may still carry the login in plain form. Loading one and reading the login must leave
// both values in the credential store and an archive without them, while its other settings, here
// fontType 0, survive the rewrite.
TEST_F(ModelSettings, OldArchiveLoginMovesIntoTheStore)
{
    storeRecord(record({{"username", QStringLiteral("old-user")},
                        {"password", QStringLiteral("old-pass")},
                        {"fontType", 0}}));
    const auto s = Settings::loadFromDefaults();
    EXPECT_EQ(s->username(), QStringLiteral("old-user"));
    EXPECT_EQ(s->password(), QStringLiteral("old-pass"));
    EXPECT_EQ(s->fontType(), 0);
    EXPECT_EQ(credentials().read(kService, QStringLiteral("username")), QStringLiteral("old-user"));
    EXPECT_EQ(credentials().read(kService, QStringLiteral("password")), QStringLiteral("old-pass"));
    EXPECT_FALSE(storedRecord().contains(QStringLiteral("password")));
    EXPECT_FALSE(storedRecord().contains(QStringLiteral("username")));
    EXPECT_EQ(storedRecord().value(QStringLiteral("fontType")).toInt(), 0);

    // The store's own value wins over an archive's.
    credentials().write(kService, QStringLiteral("username"), QStringLiteral("new-user"));
    storeRecord(record({{"username", QStringLiteral("stale")}}));
    EXPECT_EQ(Settings::loadFromDefaults()->username(), QStringLiteral("new-user"));
}

TEST_F(ModelSettings, StoredLoginNeedsBothValuesNonEmpty)
{
    // A login counts only when both halves are there; a username whose password is null is
    // answered with false just like no login at all.
    const std::tuple<QString, QString, bool> cases[] = {
        {QStringLiteral("u"), QStringLiteral("p"), true},
        {QStringLiteral("u"), QStringLiteral(""), false},
        {QStringLiteral(""), QStringLiteral("p"), false},
        {QStringLiteral("u"), QString(), false},
        {QString(), QString(), false},
    };
    for (const auto &[name, password, expected] : cases) {
        Settings s;
        s.setUsername(name);
        s.setPassword(password);
        EXPECT_EQ(s.isHaveUserNameAndPwd(), expected) << name.toStdString() << "/" << password.toStdString();
    }
}

TEST_F(ModelSettings, BoardIndexWithUserGroups)
{
    Settings s;
    s.setBbsDynamicArray({BBSArea::initWithValue("mine", "m")});
    // The user's groups alone do not make an index. The result stays without a value, so a caller
    // can still tell that the index has not arrived.
    EXPECT_FALSE(s.bbsArray().has_value());

    const QList<BBSAreaPtr> index = {BBSArea::initWithValue("a", "1"), BBSArea::initWithValue("b", "2")};
    s.setBbsArray(index);
    ASSERT_TRUE(s.bbsArray());
    // Two boards areas from the index plus one user group. Clearing the groups below must give
    // back just the two, which shows that the joining happens on reading and the index itself is
    // not altered.
    EXPECT_EQ(s.bbsArray()->size(), 3);
    s.setBbsDynamicArray({});
    EXPECT_EQ(*s.bbsArray(), index);
}

TEST_F(ModelSettings, FavouriteBoardsAreBuiltOnceFromMarkedBoards)
{
    Settings early;
    // The first call to favorTopics() builds the list from the boards known at that moment, here
    // none. Code that asks too early therefore fixes an empty list, and a later index does not
    // fill it.
    EXPECT_TRUE(early.favorTopics().isEmpty());
    auto area = BBSArea::initWithValue("a", "1");
    area->addObject(board("fav", "L1", true));
    early.setBbsArray(QList<BBSAreaPtr>{area});
    EXPECT_TRUE(early.favorTopics().isEmpty()); // built already, stays empty
    // With the list built, even empty, updateTopic() works on it and adds the marked board.
    early.updateTopic(board("fav", "L1", true));
    EXPECT_EQ(early.favorTopics().size(), 1);

    Settings s;
    auto indexArea = BBSArea::initWithValue("a", "1");
    const auto marked = board("fav", "L1", true);
    indexArea->addObject(marked);
    indexArea->addObject(board("plain", "L2"));
    auto mine = BBSArea::initWithValue("mine", "m");
    mine->addObject(board("mine-fav", "L3", true));
    s.setBbsArray(QList<BBSAreaPtr>{indexArea});
    s.setBbsDynamicArray({mine});
    // Collects marked boards from the index first and from the user's groups after it, so L1 comes
    // before L3 and the unmarked L2 is left out.
    const auto favs = s.favorTopics();
    ASSERT_EQ(favs.size(), 2);
    EXPECT_EQ(favs[0]->link(), QStringLiteral("L1"));
    EXPECT_NE(favs[0], marked); // a copy
    EXPECT_EQ(favs[1]->link(), QStringLiteral("L3"));

    // Unmarked: the favourite goes; marked again: a copy comes back at the end.
    auto unmarked = board("fav", "L1", false);
    s.updateTopic(unmarked);
    ASSERT_EQ(s.favorTopics().size(), 1);
    // Marking the board twice must add it once. The list goes from L3 alone to L3, L1.
    s.updateTopic(board("fav", "L1", true));
    s.updateTopic(board("fav", "L1", true));
    ASSERT_EQ(s.favorTopics().size(), 2);
    EXPECT_EQ(s.favorTopics().last()->link(), QStringLiteral("L1"));
    // Updating favourites changes memory only; the caller has to save.
    EXPECT_FALSE(hasStoredRecord());

    // A record that never built its favourites ignores updates.
    Settings untouched;
    untouched.updateTopic(board("x", "X", true));
    EXPECT_TRUE(untouched.favorTopics().isEmpty());
}

TEST_F(ModelSettings, UserGroupHelpers)
{
    Settings s;
    const auto group = BBSArea::initWithValue("mine", "m");
    // A null board or group is refused with false and causes no save.
    EXPECT_FALSE(s.addTopic(BBSTopicPtr(), group));
    EXPECT_FALSE(s.addTopic(board("b", "L"), BBSAreaPtr()));
    EXPECT_FALSE(s.removeTopic(BBSTopicPtr(), group));
    EXPECT_FALSE(hasStoredRecord());

    EXPECT_TRUE(s.addTopic(board("b", "L"), group));
    ASSERT_EQ(s.bbsDynamicArray().size(), 1);
    EXPECT_TRUE(hasStoredRecord());
    // An equal group takes the board; the same board again changes nothing.
    EXPECT_TRUE(s.addTopic(board("c", "L2"), BBSArea::initWithValue("other name", "m")));
    EXPECT_TRUE(s.addTopic(board("c", "L2"), group));
    ASSERT_EQ(s.bbsDynamicArray().size(), 1);
    EXPECT_EQ(s.bbsDynamicArray().first()->list().size(), 2);

    platform::UserDefaults::standardUserDefaults().remove(kSetting);
    // True here means that the group was found, not that something was removed. An absent board
    // causes no save, which is why the archive was cleared just before.
    EXPECT_TRUE(s.removeTopic(board("absent", "LX"), group));
    EXPECT_FALSE(hasStoredRecord());
    EXPECT_TRUE(s.removeTopic(board("b", "L"), group));
    EXPECT_TRUE(hasStoredRecord());
    EXPECT_EQ(s.bbsDynamicArray().first()->list().size(), 1);

    // Unfavouring takes the board out of the group that holds it.
    EXPECT_FALSE(s.setFavorTopic(board("c", "L2", true), BBSAreaPtr()));
    EXPECT_FALSE(s.setFavorTopic(board("c", "L2"), BBSArea::initWithValue("elsewhere", "z")));
    EXPECT_TRUE(s.setFavorTopic(board("c", "L2"), BBSAreaPtr()));
    EXPECT_TRUE(s.bbsDynamicArray().first()->list().isEmpty());
    EXPECT_FALSE(s.setFavorTopic(board("c", "L2"), BBSAreaPtr()));
}

TEST_F(ModelSettings, BlacklistInMemoryAndOnDisk)
{
    Settings s;
    EXPECT_FALSE(s.isFilterPoster(QString()));
    // Duplicates are kept and a null name is dropped, so three calls leave two entries. Matching
    // is case-sensitive, as "Troll" shows.
    s.addFilterPoster(QStringLiteral("troll"));
    s.addFilterPoster(QStringLiteral("troll"));
    s.addFilterPoster(QString());
    EXPECT_EQ(s.getFilterPosters(), (QStringList{"troll", "troll"}));
    EXPECT_TRUE(s.isFilterPoster(QStringLiteral("troll")));
    EXPECT_FALSE(s.isFilterPoster(QStringLiteral("Troll")));

    // Written soon after the change, without an explicit save.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(blacklistPath()); }, 3000));
    auto onDisk = platform::KeyedArchive::readFile(blacklistPath());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->value(QStringLiteral("root")).toStringList(), (QStringList{"troll", "troll"}));

    // One call removes both copies. If only the first went, the poster would stay blocked after
    // being taken off the list.
    s.removeFilterPoster(QStringLiteral("troll"));
    EXPECT_TRUE(s.getFilterPosters().isEmpty());
    s.saveFilterPosters();
    EXPECT_TRUE(platform::KeyedArchive::readFile(blacklistPath())->value(QStringLiteral("root")).toStringList().isEmpty());

    // The copy handed out is the caller's.
    s.upFilterPosters({QStringLiteral("a")});
    QStringList copy = s.getFilterPosters();
    copy << QStringLiteral("b");
    EXPECT_EQ(s.getFilterPosters(), QStringList{QStringLiteral("a")});

    // Another record reads the file.
    Settings other;
    EXPECT_TRUE(other.isFilterPoster(QStringLiteral("a")));
}

TEST_F(ModelSettings, BlacklistScreenNotificationReplacesTheList)
{
    Settings s;
    s.addFilterPoster(QStringLiteral("old"));
    auto *center = platform::NotificationCenter::defaultCenter();
    // Settings listens for this notification by itself; no method is called on it here. The list
    // is replaced and written within post(), as the file is checked straight afterwards.
    center->post(QStringLiteral("__VT_BL_VC_CHANGED__"), QVariant(QStringList{"x", "y"}));
    EXPECT_EQ(s.getFilterPosters(), (QStringList{"x", "y"}));
    EXPECT_EQ(platform::KeyedArchive::readFile(blacklistPath())->value(QStringLiteral("root")).toStringList(),
              (QStringList{"x", "y"}));

    // QVariant would turn a plain string into a list of one, so converting without looking at the
    // type would block a poster called "not a list". A wrong or missing payload must leave the
    // current list alone.
    center->post(QStringLiteral("__VT_BL_VC_CHANGED__"), QVariant(QStringLiteral("not a list")));
    center->post(QStringLiteral("__VT_BL_VC_CHANGED__"));
    EXPECT_EQ(s.getFilterPosters(), (QStringList{"x", "y"}));
    // A list of variants is accepted as well as a string list.
    center->post(QStringLiteral("__VT_BL_VC_CHANGED__"), QVariantList{QStringLiteral("z")});
    EXPECT_EQ(s.getFilterPosters(), QStringList{QStringLiteral("z")});
}

TEST_F(ModelSettings, UnreadableBlacklistFileStartsEmpty)
{
    QFile file(blacklistPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
    // Closing flushes the bytes, so the record reads the garbage and not an empty file.
    file.close();
    Settings s;
    EXPECT_TRUE(s.getFilterPosters().isEmpty());
}

// Four threads look up a name while the main thread keeps adding others. The name is there from
// the start and is not removed, so every lookup must succeed: 4 × 500 = 2000 hits. A smaller
// number would mean that a reader saw the list in the middle of a change.
TEST_F(ModelSettings, BlacklistCanBeAskedFromAnyThread)
{
    Settings s;
    s.upFilterPosters({QStringLiteral("seed")});
    // The readers add to this counter at the same time; with a plain int, additions could be lost
    // and the total would be wrong even if the lookups were right.
    std::atomic<int> hits = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                hits += s.isFilterPoster(QStringLiteral("seed")) ? 1 : 0;
        });
    }
    for (int i = 0; i < 200; ++i)
        s.addFilterPoster(QStringLiteral("n%1").arg(i));
    // The threads must end before the counter is read, and before the record they refer to goes
    // out of scope. The final size is the seed plus 200 added names, 201.
    for (auto &reader : readers)
        reader.join();
    EXPECT_EQ(hits.load(), 2000);
    EXPECT_EQ(s.getFilterPosters().size(), 201);
}
