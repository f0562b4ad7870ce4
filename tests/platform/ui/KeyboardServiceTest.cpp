/*
 * Simulates the on-screen keyboard showing, changing its frame and hiding, and checks which
 * signals go out, in what order and with which frames. The service is one shared object, so the
 * fixture resets it around each test and records its signals in two lists, names and details,
 * whose entries match by index.
 */
#include "platform/ui/KeyboardService.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class UiKeyboardServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardService &keyboard = KeyboardService::shared();
        // Done before the connections are made, so that nothing the reset may report is recorded.
        keyboard.reset();
        // Makes a handler that notes the given name, as the signals themselves carry no name.
        auto record = [this](const char *name) {
            return [this, name](const KeyboardInfo &info) {
                mEvents.append(QString::fromLatin1(name));
                mInfos.append(info);
            };
        };
        mConnections = {
            QObject::connect(&keyboard, &KeyboardService::willShow, record("willShow")),
            QObject::connect(&keyboard, &KeyboardService::didShow, record("didShow")),
            QObject::connect(&keyboard, &KeyboardService::willHide, record("willHide")),
            QObject::connect(&keyboard, &KeyboardService::didHide, record("didHide")),
            QObject::connect(&keyboard, &KeyboardService::willChangeFrame, record("willChangeFrame")),
            QObject::connect(&keyboard, &KeyboardService::didChangeFrame, record("didChangeFrame")),
        };
    }
    void TearDown() override
    {
        // The handlers hold a pointer to this fixture while the service outlives it, so they are
        // cut off here, ahead of the reset.
        for (const QMetaObject::Connection &c : std::as_const(mConnections))
            QObject::disconnect(c);
        KeyboardService::shared().reset();
    }

    QStringList mEvents;
    QList<KeyboardInfo> mInfos;
    QList<QMetaObject::Connection> mConnections;
};

TEST_F(UiKeyboardServiceTest, ShowChangeAndHideReportFramesAndDurations)
{
    KeyboardService &keyboard = KeyboardService::shared();
    const QRect shown(0, 451, 375, 216);
    keyboard.simulateShow(shown, 0.25);
    // The frame change wraps the show: both "will" signals come before both "did" signals, with
    // the frame's one first in each pair.
    EXPECT_EQ(mEvents, (QStringList{"willChangeFrame", "willShow", "didChangeFrame", "didShow"}));
    EXPECT_EQ(mInfos.first().endFrame, shown);
    // The keyboard slides in from below by its own height: its top starts at 451 + 216 = 667, the
    // bottom edge of the shown frame.
    EXPECT_EQ(mInfos.first().beginFrame, shown.translated(0, 216));
    EXPECT_DOUBLE_EQ(mInfos.first().duration, 0.25);
    EXPECT_TRUE(keyboard.isVisible());
    EXPECT_EQ(keyboard.frame(), shown);

    mEvents.clear();
    mInfos.clear();
    // The bottom edge stays at 415 + 252 = 667 while the top rises by 36.
    const QRect taller(0, 415, 375, 252);
    keyboard.simulateFrameChange(taller, 0.1);
    EXPECT_EQ(mEvents, (QStringList{"willChangeFrame", "didChangeFrame"}));
    EXPECT_EQ(mInfos.first().beginFrame, shown);
    EXPECT_EQ(mInfos.first().endFrame, taller);

    mEvents.clear();
    mInfos.clear();
    keyboard.simulateHide(0.3);
    EXPECT_EQ(mEvents, (QStringList{"willChangeFrame", "willHide", "didChangeFrame", "didHide"}));
    // It slides out by the height it has now, 252, not by the 216 it was first shown with.
    EXPECT_EQ(mInfos.first().endFrame, taller.translated(0, 252));
    EXPECT_DOUBLE_EQ(mInfos.first().duration, 0.3);
    EXPECT_FALSE(keyboard.isVisible());

    // Hiding a hidden keyboard tells nobody.
    mEvents.clear();
    keyboard.simulateHide();
    EXPECT_TRUE(mEvents.isEmpty());
}

} // namespace
