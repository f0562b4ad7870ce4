/*
 * Checks the dialogs and short messages that the presenter shows over the application's window.
 * question() and actionSheet() block in a nested event loop until they are answered, so a test
 * first leaves an answer with whenShown() and then makes the call. tip() and notice() return at
 * once and are watched through guarded pointers until they are gone. Times are cut to a hundredth,
 * and the palette is shared by all presenters, so the test that sets it puts it back.
 */
#include "platform/Animations.h"
#include "platform/Delayed.h"
#include "platform/ui/QtAlertPresenter.h"
#include "platform/ui/TipLabel.h"

#include "support/DialogWatch.h"
#include "support/TestSupport.h"
#include "support/TextContrast.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using platform::QtAlertPresenter;
using test::findDialog;
using test::whenShown;

namespace {

// Finds a button by the number it answers with, not by its place among the children, which need
// not follow that order. Null if no button has the number.
QPushButton *buttonAt(QDialog *dialog, int index)
{
    const auto buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->property("alertIndex").toInt() == index)
            return button;
    }
    return nullptr;
}

class QtAlertPresenterTest : public testing::Test
{
protected:
    // The window is shown and activated before a test starts, as the presenter is not told which
    // window to use; the tip test expects it to pick this one.
    QtAlertPresenterTest()
    {
        mWindow = std::make_unique<QWidget>();
        mWindow->resize(375, 667);
        mWindow->setStyleSheet(QStringLiteral("background: #f4f4f4;"));
        auto *layout = new QVBoxLayout(mWindow.get());
        layout->addWidget(new QLabel(QStringLiteral("帖子列表"), mWindow.get()));
        mWindow->show();
        mWindow->activateWindow();
    }

    QObject mScope; // owns the test's pending answers
    platform::ScopedInstantAnimations mInstant;
    // At this scale a tip of 2 seconds lasts about 20 ms.
    platform::ScopedTimeScale mScale{0.01};
    // Held by pointer so that a test can destroy the window while an alert is open on it.
    std::unique_ptr<QWidget> mWindow;
    QtAlertPresenter mPresenter;
};

} // namespace

TEST_F(QtAlertPresenterTest, QuestionAnswersTheTappedButtonWhileOtherEventsRun)
{
    bool timerRan = false;
    // Due while the alert is open. The call below does not return before the answer, so the flag
    // can be set in time only if the alert's own loop runs timers.
    QTimer::singleShot(1, [&] { timerRan = true; });
    // Must be set up before question() is called, since no line after that runs until the alert
    // has been answered.
    whenShown(&mScope, QStringLiteral("alert"), [](QDialog *dialog) {
        const auto labels = dialog->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText) << "titles from pages must not become markup";
        test::saveScreenshot(dialog, QStringLiteral("platform_alert_question"));
        // Button 1 is the second title in the list, and its number is what question() returns.
        buttonAt(dialog, 1)->click();
    });

    const int chosen = mPresenter.question(QStringLiteral("警告"), QStringLiteral("<b>确定要清除历史记录吗？</b>"),
                                           {QStringLiteral("取消"), QStringLiteral("确认")});
    EXPECT_EQ(chosen, 1);
    EXPECT_TRUE(timerRan) << "the nested loop must keep serving timers";
    EXPECT_EQ(mWindow->findChildren<QDialog *>().size(), 0) << "the answered alert is gone";
    EXPECT_EQ(findDialog(QStringLiteral("alert")), nullptr);

    // Closing an alert without choosing a button answers -1, which no button's number can be.
    whenShown(&mScope, QStringLiteral("alert"), [](QDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(mPresenter.question(QStringLiteral("t"), QString(), {QStringLiteral("取消")}), -1);
}

TEST_F(QtAlertPresenterTest, ActionSheetNumbersDestructiveFirstAndCancelLast)
{
    whenShown(&mScope, QStringLiteral("actionSheet"), [](QDialog *dialog) {
        // Numbers run from the destructive button through the others to cancel: here 0 is the
        // destructive one, 1 and 2 the two given in the list, and 3 cancel. Clicking 2 therefore
        // picks the second of the list.
        EXPECT_EQ(buttonAt(dialog, 0)->text(), QStringLiteral("删除"));
        EXPECT_EQ(buttonAt(dialog, 3)->text(), QStringLiteral("取消"));
        test::saveScreenshot(dialog, QStringLiteral("platform_alert_action_sheet"));
        buttonAt(dialog, 2)->click();
    });
    EXPECT_EQ(mPresenter.actionSheet(QString(), QStringLiteral("取消"), QStringLiteral("删除"),
                                     {QStringLiteral("复制链接"), QStringLiteral("在浏览器打开")}),
              2);

    whenShown(&mScope, QStringLiteral("actionSheet"), [](QDialog *dialog) { dialog->reject(); });
    // A sheet with neither a destructive button nor others can still be dismissed, with the same
    // -1 as an alert.
    EXPECT_EQ(mPresenter.actionSheet(QStringLiteral("t"), QStringLiteral("取消"), QString(), {}), -1);
}

// A theme's palette colours the sheets shown after it was set, each text
// readable on it, the destructive button's red too; without one a sheet is
// in the application's colours, just as readable.
TEST_F(QtAlertPresenterTest, SheetsTakeTheThemesColoursAndStayReadable)
{
    QPalette night;
    night.setColor(QPalette::Window, QColor(0x18, 0x18, 0x18));
    night.setColor(QPalette::Button, QColor(0x28, 0x28, 0x28));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        night.setColor(role, QColor(0xa8, 0xa8, 0xa8));
    // The application's window has no style sheet of its own (one would
    // colour its dialogs over any palette).
    mWindow->setStyleSheet(QString());
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark);
        // Set before the sheet is made, as it colours those shown afterwards. The empty palette
        // stands for having no theme.
        QtAlertPresenter::setPalette(dark ? night : QPalette());
        whenShown(&mScope, QStringLiteral("actionSheet"), [dark](QDialog *dialog) {
            // Checks both rounds in one line: the window has the night colour in the dark one and
            // must not have it in the light one.
            EXPECT_EQ(dialog->palette().color(QPalette::Window) == QColor(0x18, 0x18, 0x18), dark);
            const QString name = dark ? QStringLiteral("platform_alert_action_sheet_dark")
                                      : QStringLiteral("platform_alert_action_sheet_light");
            const QList<test::TextContrast> texts = test::screenTexts(dialog, name);
            // The count guards the loop below, which would pass without checking anything if no
            // text were found. The four buttons are the destructive one, two sizes and cancel.
            EXPECT_EQ(texts.size(), 5) << "the title and four buttons";
            for (const test::TextContrast &text : texts)
                EXPECT_GE(text.ratio, test::kBodyTextContrast)
                    << text.where.toStdString() << " " << text.ink.name().toStdString() << " on "
                    << text.background.name().toStdString();
            // Ends the blocking call, so that the loop can go on to the other palette.
            dialog->reject();
        });
        mPresenter.actionSheet(QStringLiteral("选择阅读字体大小"), QStringLiteral("取消"),
                               QStringLiteral("删除"), {QStringLiteral("小号"), QStringLiteral("大号")});
    }
    // The palette outlives this test's presenter, so later tests would get night colours without
    // this.
    QtAlertPresenter::setPalette(QPalette());
}

TEST_F(QtAlertPresenterTest, AlertWhoseWindowGoesAwayAnswersCancelled)
{
    // Destroys the window from inside the alert's own loop. question() must notice that its dialog
    // is gone and return as if cancelled.
    whenShown(&mScope, QStringLiteral("alert"), [this](QDialog *) { mWindow.reset(); });
    EXPECT_EQ(mPresenter.question(QStringLiteral("t"), QStringLiteral("m"), {QStringLiteral("a")}), -1);
    EXPECT_EQ(findDialog(QStringLiteral("alert")), nullptr);
}

TEST_F(QtAlertPresenterTest, TipsAndNoticesGoAwayByThemselves)
{
    mPresenter.tip(QStringLiteral("第一条"), 2.0);
    mPresenter.tip(QStringLiteral("复制成功"), 2.0);
    // Guarded because the tip deletes itself when its time is up; that is how its end is seen
    // below.
    QPointer<platform::TipLabel> tip = mPresenter.currentTip();
    ASSERT_FALSE(tip.isNull());
    EXPECT_EQ(tip->parentWidget(), mWindow.get());
    EXPECT_EQ(tip->text(), QStringLiteral("复制成功"));
    EXPECT_TRUE(tip->isVisible());
    const auto tips = mWindow->findChildren<platform::TipLabel *>();
    // Only visible tips are counted, as the replaced one may still be a child of the window while
    // it waits to be deleted.
    EXPECT_EQ(std::count_if(tips.begin(), tips.end(), [](QWidget *w) { return w->isVisible(); }), 1)
        << "a new tip replaces the old one";
    test::saveScreenshot(mWindow.get(), QStringLiteral("platform_alert_tip"));
    // 2 s at the test's time scale.
    EXPECT_TRUE(test::waitUntil([&] { return tip.isNull(); }, 1000));

    mPresenter.notice(QString(), QStringLiteral("已保存"), {}, 0.75);
    // A notice without buttons needs no answer, so it is looked up after the call and not through
    // whenShown(). Its 0.75 seconds shrink to 7.5 ms.
    QPointer<QDialog> notice = findDialog(QStringLiteral("notice"));
    ASSERT_FALSE(notice.isNull()) << "a notice returns at once, already shown";
    EXPECT_TRUE(test::waitUntil([&] { return notice.isNull(); }, 1000));
}
