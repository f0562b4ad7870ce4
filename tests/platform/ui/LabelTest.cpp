#include "platform/ui/Label.h"

#include "UiTestSupport.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

using platform::Label;

namespace {

// Outside text that Qt's label would take for markup.
const QStringList kMarkup = {
    QStringLiteral("<h1><font size=7>大标题</font></h1>"),
    QStringLiteral("<img src=\"file:///etc/hostname\">"),
    QStringLiteral("<a href=\"http://dravik.example/\">点我</a>"),
    QStringLiteral("<b>粗体</b> &lt;b&gt;"),
};

TEST(LabelTest, ShowsOutsideTextAsItStands)
{
    for (const QString &text : kMarkup) {
        Label label(text);
        label.setWordWrap(true);
        EXPECT_EQ(label.textFormat(), Qt::PlainText) << text.toStdString();
        EXPECT_EQ(label.text(), text);
        // Drawn as one line of characters, not as a heading or a picture.
        const int plain = label.fontMetrics().boundingRect(QRect(0, 0, 375, 1000), Qt::TextWordWrap, text).height();
        EXPECT_LE(label.heightForWidth(375), plain + 1) << text.toStdString();
        EXPECT_FALSE(label.hasSelectedText());
    }
    Label later;
    later.setText(kMarkup.first());
    EXPECT_EQ(later.textFormat(), Qt::PlainText);
}

TEST(LabelTest, OurOwnMarkupSaysSo)
{
    std::unique_ptr<Label> label(Label::markup(QStringLiteral("<b>粗体</b>")));
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    QTextDocument shown;
    shown.setHtml(label->text());
    EXPECT_EQ(shown.toPlainText(), QStringLiteral("粗体"));
}

// A summary longer than its label ends in "…" on the last line that fits
// whole; the label's text stays what was set.
TEST(LabelTest, ALongTextEndsInAnEllipsisOnTheLastWholeLine)
{
    const QString summary = QStringLiteral("第一条结果的摘要，说到了春天的第一场雨，还有老街上的那家面馆和附近的小吃，"
                                           "以及很多很多别的事情，一直说到了很晚很晚。");
    Label label(summary);
    label.setWordWrap(true);
    label.setElideMode(Qt::ElideRight);
    const QFontMetrics metrics(label.font());
    const struct
    {
        const char *name;
        int lines;
        int extra; // points past the whole lines: a part line that is not drawn
    } cases[] = {{"one line", 1, 0}, {"two lines and a part", 2, metrics.lineSpacing() / 2}, {"three lines", 3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        label.resize(160, c.lines * metrics.lineSpacing() + c.extra);
        const QStringList lines = label.shownLines();
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
        for (const QString &line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), 160) << line.toStdString();
        EXPECT_EQ(label.text(), summary);
    }
    // Room for all of it: nothing is elided.
    label.resize(160, 40 * metrics.lineSpacing());
    EXPECT_EQ(label.shownLines().join(QString()), summary);
    // One line without wrapping.
    Label single(summary);
    single.setElideMode(Qt::ElideRight);
    single.resize(100, 20);
    ASSERT_EQ(single.shownLines().size(), 1);
    EXPECT_TRUE(single.shownLines().first().endsWith(QChar(0x2026)));
    single.show();
    test::saveScreenshot(&single, QStringLiteral("platform-label-elided"));
}

// No screen can forget the rule: every label of the program is a Label (or
// derives from one), and every tool tip is set through View::setPlainToolTip().
TEST(LabelTest, EveryLabelOfTheProgramIsMadeAsOne)
{
    const QRegularExpression made(
        QStringLiteral(R"(new\s+QLabel\b|public\s+QLabel\b|:\s*QLabel\s*\(|setToolTip\s*\()"));
    const QStringList offenders =
        test::sourcesMatching(made, {QStringLiteral("/platform/ui/Label."), QStringLiteral("/platform/ui/View.")});
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QLatin1Char('\n')).toStdString();
}

} // namespace
