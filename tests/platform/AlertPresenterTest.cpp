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
        AlertPresenter &alerts = *AlertPresenter::shared();

        EXPECT_EQ(alerts.question(QStringLiteral("警告"), QStringLiteral("确认清除？"),
                                  {QStringLiteral("取消"), QStringLiteral("确认")}),
                  1);
        EXPECT_EQ(alerts.actionSheet(QString(), QStringLiteral("取消"), QString(), {QStringLiteral("a")}), -1)
            << "nothing queued means dismissed";
        alerts.notice(QStringLiteral("提示"), QStringLiteral("已保存"), {QStringLiteral("确认")}, 1.5);
        alerts.tip(QStringLiteral("下载图片失败！"), 2.0);

        const auto &asked = script.asked();
        ASSERT_EQ(asked.size(), 4);
        EXPECT_EQ(asked[0].kind, AskedAlert::Question);
        EXPECT_EQ(asked[0].buttons.size(), 2);
        EXPECT_EQ(asked[1].kind, AskedAlert::ActionSheet);
        EXPECT_EQ(asked[1].buttons, QStringList({QStringLiteral("a"), QStringLiteral("取消")}));
        EXPECT_EQ(asked[2].kind, AskedAlert::Notice);
        EXPECT_EQ(asked[2].message, QStringLiteral("已保存"));
        EXPECT_EQ(asked[2].seconds, 1.5);
        EXPECT_EQ(asked[3].kind, AskedAlert::Tip);
        EXPECT_EQ(asked[3].message, QStringLiteral("下载图片失败！"));
        EXPECT_EQ(asked[3].seconds, 2.0);
    }
    EXPECT_EQ(AlertPresenter::shared(), before);
}
