#include "platform/AlertPresenter.h"
#include "platform/ScriptedAlertPresenter.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(AlertPresenterTest, SheetButtonsPutDestructiveFirstAndCancelLast)
{
    const QStringList others{QStringLiteral("复制链接"), QStringLiteral("在浏览器打开")};
    struct Case
    {
        QString cancel, destructive;
        QStringList others, expected;
    };
    const Case cases[] = {
        {QStringLiteral("取消"), QString(), others, {others[0], others[1], QStringLiteral("取消")}},
        {QStringLiteral("取消"), QStringLiteral("删除"), others,
         {QStringLiteral("删除"), others[0], others[1], QStringLiteral("取消")}},
        {QString(), QStringLiteral("删除"), {}, {QStringLiteral("删除")}},
        {QString(), QString(), {}, {}},
        // An empty title is still a button; only a null one is absent.
        {QStringLiteral(""), QString(), {}, {QStringLiteral("")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AlertPresenter::sheetButtons(c.cancel, c.destructive, c.others), c.expected);
}

TEST(AlertPresenterTest, ScriptedPresenterAnswersInOrderAndRecordsWhatWasAsked)
{
    const auto before = AlertPresenter::shared();
    {
        ScopedAlertPresenter scoped;
        ScriptedAlertPresenter &script = scoped.presenter();
        script.answer(1);
        script.answerText(QStringLiteral("1234"));
        AlertPresenter &alerts = *AlertPresenter::shared();

        EXPECT_EQ(alerts.question(QStringLiteral("警告"), QStringLiteral("确认清除？"),
                                  {QStringLiteral("取消"), QStringLiteral("确认")}),
                  1);
        EXPECT_EQ(alerts.actionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("a")}), -1)
            << "nothing queued means dismissed";
        EXPECT_EQ(alerts.textInput(QStringLiteral("验证码"), QString(), QStringLiteral("code"), true),
                  QStringLiteral("1234"));
        EXPECT_FALSE(alerts.textInput(QStringLiteral("again"), QString(), QString(), false).has_value());
        alerts.tip(QStringLiteral("下载图片失败！"), 2.0);

        const auto &asked = script.asked();
        ASSERT_EQ(asked.size(), 5);
        EXPECT_EQ(asked[0].kind, AskedAlert::Question);
        EXPECT_EQ(asked[0].buttons.size(), 2);
        EXPECT_EQ(asked[1].kind, AskedAlert::ActionSheet);
        EXPECT_EQ(asked[1].buttons, QStringList({QStringLiteral("a"), QStringLiteral("取消")}));
        EXPECT_TRUE(asked[2].secure);
        EXPECT_EQ(asked[2].placeholder, QStringLiteral("code"));
        EXPECT_EQ(asked[4].kind, AskedAlert::Tip);
        EXPECT_EQ(asked[4].message, QStringLiteral("下载图片失败！"));
        EXPECT_EQ(asked[4].seconds, 2.0);
    }
    EXPECT_EQ(AlertPresenter::shared(), before);
}
