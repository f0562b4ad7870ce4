#pragma once

// Shared set-up of the account screens' tests: a fresh home, user defaults
// and credential store; the fake service with the sample site (and its
// passport) as the proxy of every request, the passport on plain http; the
// login centre started afresh; a scripted verify-code panel and alert
// presenter; and a phone-sized window to show screens in.

#include "forum/SessionTestSupport.h"

#include "FakeSampleSite.h"
#include "FakeService.h"

#include "forum/model/Favories.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "forum/session/BBSLoginCenter.h"
#include "forum/session/BBSUser.h"
#include "platform/AlertPresenter.h"
#include "platform/Animations.h"
#include "platform/AppFolders.h"
#include "platform/NotificationCenter.h"
#include "platform/ScriptedAlertPresenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "screens/NightPicture.h"
#include "screens/posting/EditComWordsViewController.h"
#include "support/TestSupport.h"
#include "uikit/NLBaseAlert.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QSettings>
#include <QTest>

namespace accounttest {

inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

inline void resetSettings()
{
    Settings *settings = Settings::defaultSetting();
    settings->setNight(false);
    settings->setThreadBKOption(0);
    settings->setFontType(1);
    settings->setHistoryEntry(0);
    settings->setWebSliderLeft(0);
    settings->setLoadImage(true);
    settings->setEnableFilter(true);
    settings->setHasWeather(true);
    settings->setUseGPSToLocalCity(true);
    settings->setBrightness(Settings::kDefaultBrightness);
    settings->setScreenBrightness(1.0f);
    settings->setFavorOption(0);
    settings->setUsername(QString());
    settings->setPassword(QString());
    settings->setFilterPosters({});
    History::defaultHistory()->setList({});
    Favories::defaultFavories()->setList({});
}

class AccountFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(mFake);
        ASSERT_TRUE(mFake.start());
        mProxy.emplace(mFake.networkProxy());
        auto &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setValue(QString::fromLatin1(dravikEndpoints::kPassportRootKey),
                          QStringLiteral("http://passport.dravik.example"));
        // The sample service has no sister domains.
        defaults.setValue(QString::fromLatin1(dravikEndpoints::kSisterDomainsKey), QStringList());
        defaults.setValue(QString::fromLatin1(dravikEndpoints::kSisterPassportRootsKey), QStringList());
        FakeVerifyPanel::install();
        BBSLoginCenter::resetLoginCenterForTesting();
        resetSettings();
        platform::NotificationCenter::defaultCenter()->addObserver(
            &mObserver, BBSUser::kStatusBarMessageNotification,
            [this](const platform::Notification &n) { mMessages.append(n.object.toString()); });
        mWindow = std::make_unique<platform::Window>();
    }

    void TearDown() override
    {
        NLBaseAlert::resetTips();
        mWindow.reset();
        settle();
        platform::NotificationCenter::defaultCenter()->removeObserver(&mObserver);
        BBSLoginCenter::resetLoginCenterForTesting();
        resetSettings();
        FakeVerifyPanel::uninstall();
        mProxy.reset();
        mFake.stop();
    }

    // Shows `root` in a navigation controller as the window's root.
    platform::NavigationController *show(platform::ViewController *root)
    {
        auto *navigation = new platform::NavigationController(root);
        mWindow->setRootViewController(navigation);
        mWindow->resize(375, 667);
        mWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(mWindow.get()));
        settle();
        return navigation;
    }

    // Both themes of what the window shows now.
    void screenshots(const QString &name)
    {
        settle();
        test::saveScreenshot(mWindow.get(), name + QStringLiteral("-day"));
        Settings::defaultSetting()->setNight(true);
        settle();
        test::expectReadable(mWindow.get(), name + QStringLiteral("-night"));
        Settings::defaultSetting()->setNight(false);
        settle();
    }

    // Writes Preferences/edition.ini.
    static void writeEdition(const QList<std::pair<const char *, QString>> &values)
    {
        QSettings file(platform::AppFolders::preferences() + QStringLiteral("/edition.ini"), QSettings::IniFormat);
        file.clear();
        for (const auto &[key, value] : values)
            file.setValue(QString::fromLatin1(key), value);
        file.sync();
    }

    static BBSUser *account() { return Settings::defaultSetting()->currentUser(); }

    // Logs the sample reader in through the account, as a form would.
    bool logInSampleReader()
    {
        bool done = false;
        account()->startLoginUser(QStringLiteral("reader"), QStringLiteral("reader123"), nullptr,
                                  [&done](BBSUser *, const QString &, const std::optional<BBSError> &) { done = true; });
        return test::waitUntil([&] { return done; }, 20000) && account()->logined();
    }

    static void tap(platform::TableView *table, const platform::IndexPath &path)
    {
        table->scrollToRow(path, platform::TableView::ScrollPosition::Middle, false);
        settle();
        const QRect rect = table->rectForRow(path);
        const QPoint point = (rect.center() - table->contentOffset()).toPoint();
        QWidget *target = table->childAt(point);
        if (!target)
            target = table;
        const QPoint local = target->mapFrom(table, point);
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        QTest::mouseRelease(target, Qt::LeftButton, {}, local);
        settle();
    }

    // The one-text editor on top of `navigation` once a push has ended.
    static EditComWordsViewController *pushedEditor(platform::NavigationController *navigation)
    {
        EditComWordsViewController *editor = nullptr;
        test::waitUntil([&] {
            editor = qobject_cast<EditComWordsViewController *>(navigation->topViewController());
            return editor && editor->isViewVisible();
        });
        return editor;
    }

    // Clicks the bar button of `item` as shown in `navigation`'s bar.
    static void clickBarItem(platform::NavigationController *navigation, platform::BarButtonItem *item)
    {
        QWidget *button = item ? navigation->navigationBar()->viewForItem(item) : nullptr;
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Types `text` as a reader would: ASCII by keys, a line break by the
    // Return key, Chinese through the input method.
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            if (c == QLatin1Char('\n')) {
                QTest::keyClick(widget, Qt::Key_Return);
            } else if (c.unicode() < 0x80) {
                QTest::keyClick(widget, char(c.unicode()));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(widget, &commit);
            }
        }
    }

    // Types `text` into the editor's text view over what it shows and taps
    // the done button.
    static void typeAndSave(EditComWordsViewController *editor, const QString &text)
    {
        QPlainTextEdit *textView = editor->mTextView();
        textView->selectAll();
        QTest::keyClick(textView, Qt::Key_Delete);
        typeText(textView, text);
        clickBarItem(editor->navigationController(), editor->navigationItem()->rightBarButtonItem());
    }

    // The editor's image back button.
    static void tapBack(EditComWordsViewController *editor)
    {
        clickBarItem(editor->navigationController(), editor->navigationItem()->leftBarButtonItem());
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    platform::ScopedCredentialStore mCredentials;
    platform::ScopedTimeScale mTimeScale{0.01};
    platform::ScopedInstantAnimations mInstant;
    platform::ScopedAlertPresenter mAlerts;
    FakeService mFake;
    std::optional<test::ScopedApplicationProxy> mProxy;
    QObject mObserver;
    QStringList mMessages;
    std::unique_ptr<platform::Window> mWindow;
};

} // namespace accounttest
