#include "forum/model/BBSPost.h"
#include "screens/thread/ThreadPageHtml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <gtest/gtest.h>

namespace {

BBSPostPtr post(const QString &name, const QString &uid, const QString &date, const QString &body)
{
    auto p = BBSPostPtr::create();
    p->setRpUserName(name);
    p->setRpUserID(uid);
    p->setRpDateString(date);
    p->setMContentString(body);
    return p;
}

// The text a JavaScript string literal stands for (the literal is JSON).
QString decodeLiteral(const QString &literal)
{
    const QJsonDocument doc = QJsonDocument::fromJson((QStringLiteral("[") + literal + QStringLiteral("]")).toUtf8());
    return doc.isArray() ? doc.array().at(0).toString() : QStringLiteral("<not a literal>");
}

} // namespace

TEST(ThreadPageHtmlHeader, CountersAndPagePosition)
{
    struct Case
    {
        quint64 access;
        quint64 reply;
        quint64 current;
        quint64 total;
        const char *counters; // expected fragment, or "" for none
        const char *pages;
    };
    const quint64 unknown = ThreadPageHtml::kUnknownCount;
    const Case cases[] = {
        {1523, 42, 1, 3, "访问1523 | 回复42", "第1页 | 共3页"},
        {1523, unknown, 2, 3, "访问1523<", "第2页 | 共3页"},
        {0, 42, 1, 1, ">回复42<", "第1页 | 共1页"},
        {0, unknown, 5, 3, "", "第5页 | 共5页"}, // the count never shows below the page
        {0, 0, 1, 0, "", "第1页 | 共1页"},
    };
    for (const Case &c : cases) {
        ThreadPageHtml::Header header;
        header.title = QStringLiteral("标题");
        header.access = c.access;
        header.reply = c.reply;
        header.currentPage = c.current;
        header.totalPage = c.total;
        const QString html = ThreadPageHtml::headerHtml(header);
        SCOPED_TRACE(html.toStdString());
        if (*c.counters)
            EXPECT_TRUE(html.contains(QString::fromUtf8(c.counters)));
        else
            EXPECT_FALSE(html.contains(QLatin1String("class=\"tb\"")));
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.pages)));
    }
}

TEST(ThreadPageHtmlHeader, TitleSwitchAndEscaping)
{
    ThreadPageHtml::Header header;
    header.title = QStringLiteral("<b>A & B</b>");
    QString html = ThreadPageHtml::headerHtml(header);
    EXPECT_TRUE(html.contains(QLatin1String("&lt;b&gt;A &amp; B&lt;/b&gt;")));
    EXPECT_FALSE(html.contains(QLatin1String("<b>")));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<a id=\"authorbnt\" href = \"http://toguser/\" class=\"onlyAuthor\">只看楼主</a>")));

    header.onlyAuthor = true;
    EXPECT_TRUE(ThreadPageHtml::headerHtml(header).contains(QStringLiteral(">全文模式</a>")));

    header.title = QString();
    header.enableAuthorButton = false;
    html = ThreadPageHtml::headerHtml(header);
    EXPECT_TRUE(html.contains(QStringLiteral("标题下载中...")));
    EXPECT_FALSE(html.contains(QLatin1String("authorbnt")));
}

TEST(ThreadPageHtmlPosts, FloorsLinksAndEscaping)
{
    ThreadPageHtml::PostOptions options;
    options.posterName = QStringLiteral("楼主");
    const BBSPostPtr owner = post(QStringLiteral("楼主"), QStringLiteral("501"), QStringLiteral("2024-05-01"),
                                  QStringLiteral("<p>正文</p>"));
    const QList<BBSPostPtr> floors = {
        post(QStringLiteral("<i>x</i>"), QStringLiteral("512\" onclick=\"x"), QStringLiteral("a&b"),
             QStringLiteral("<pre>line 1\nline 2</pre>")),
        post(QStringLiteral("楼主"), QStringLiteral("501"), QString(), QString()),
    };
    const QString html = ThreadPageHtml::postSectionHtml(owner, floors, options).html;
    SCOPED_TRACE(html.toStdString());

    EXPECT_TRUE(html.startsWith(QStringLiteral("<div class=\"lk\"><a class=\"author\" href=\"http://author/501\"> "
                                               "<span class=\"louzhu\">楼主</span></a>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"postcontent\"><p>正文</p></div>")));
    // Names and dates are text; an id that is not all digits gives no link.
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"lk\"><span class=\"author\">&lt;i&gt;x&lt;/i&gt;</span>"
                                             "<span class=\"posttime\">a&amp;b</span></div>")));
    EXPECT_FALSE(html.contains(QLatin1String("onclick")));
    // Floor markup goes in as it is, line breaks and all.
    EXPECT_TRUE(html.contains(QStringLiteral("<pre>line 1\nline 2</pre>")));
    // The starter's later floor is marked as his.
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"louzhu\">楼主</span></a><span class=\"posttime\"></span>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<a class=\"reply\" href=\"http://report/") + owner->postID()));
    EXPECT_TRUE(html.contains(QStringLiteral("<a class=\"reply\"  href=\"http://reply/") + floors[0]->postID()));
}

TEST(ThreadPageHtmlPosts, ActionLineVariants)
{
    const BBSPostPtr one = post(QStringLiteral("a"), QString(), QString(), QString());
    struct Case
    {
        bool reply;
        bool report;
        bool hasReply;
        bool hasReport;
        bool br;
    };
    const Case cases[] = {{true, true, true, true, false},
                          {true, false, true, false, false},
                          {false, true, false, true, false},
                          {false, false, false, false, true}};
    for (const Case &c : cases) {
        ThreadPageHtml::PostOptions options;
        options.canReply = c.reply;
        options.canReport = c.report;
        const QString html = ThreadPageHtml::postSectionHtml(nullptr, QList<BBSPostPtr>{one}, options).html;
        EXPECT_EQ(html.contains(QLatin1String("http://reply/")), c.hasReply);
        EXPECT_EQ(html.contains(QLatin1String("http://report/")), c.hasReport);
        EXPECT_EQ(html.endsWith(QLatin1String("<br/>")), c.br);
    }
}

TEST(ThreadPageHtmlPosts, BlacklistAuthorOnlyAndMissingPages)
{
    const QList<BBSPostPtr> floors = {
        post(QStringLiteral("坏人"), QStringLiteral("1"), QString(), QStringLiteral("spam one")),
        post(QStringLiteral("好人"), QStringLiteral("2"), QString(), QStringLiteral("fine")),
        post(QStringLiteral("坏人"), QStringLiteral("1"), QString(), QStringLiteral("spam two")),
    };
    ThreadPageHtml::PostOptions options;
    options.posterName = QStringLiteral("楼主");
    options.isBlacklisted = [](const QString &name) { return name == QStringLiteral("坏人"); };
    ThreadPageHtml::PostSection section = ThreadPageHtml::postSectionHtml(nullptr, floors, options);
    EXPECT_EQ(section.filterCounts, 2);
    EXPECT_FALSE(section.html.contains(QLatin1String("spam")));
    EXPECT_TRUE(section.html.contains(QLatin1String("fine")));

    // Author-only keeps the starter's floors; none here.
    options.onlyAuthor = true;
    section = ThreadPageHtml::postSectionHtml(nullptr, floors, options);
    EXPECT_EQ(section.html, QStringLiteral("<div style=\"text-align:center;\">该页无楼主文章</div><br/>"));
    EXPECT_EQ(section.filterCounts, 0);

    // No starter and no floor list: the page is gone. An empty list is not.
    options.onlyAuthor = false;
    EXPECT_TRUE(ThreadPageHtml::postSectionHtml(nullptr, std::nullopt, options).html.contains(QLatin1String("class=\"er\"")));
    EXPECT_TRUE(ThreadPageHtml::postSectionHtml(nullptr, QList<BBSPostPtr>(), options).html.isEmpty());
}

TEST(ThreadPageHtmlPosts, PiecesJoinIntoTheWholeSection)
{
    const BBSPostPtr owner = post(QStringLiteral("楼主"), QStringLiteral("501"), QString(), QStringLiteral("正文"));
    QList<BBSPostPtr> floors;
    for (int i = 0; i < 40; ++i) {
        floors.append(post(i % 4 == 1 ? QStringLiteral("坏人") : i % 3 == 0 ? QStringLiteral("楼主") : QStringLiteral("路人"),
                           QString::number(i + 1), QString(), QStringLiteral("第%1楼").arg(i + 1).repeated(20)));
    }
    struct Case
    {
        BBSPostPtr owner;
        std::optional<QList<BBSPostPtr>> floors;
        bool onlyAuthor;
        qsizetype chars;
    };
    const Case cases[] = {
        {owner, floors, false, 1},           // a floor a piece
        {owner, floors, false, 2000},        // a few floors a piece
        {nullptr, floors, true, 1500},       // author-only: the starter's later floors
        {nullptr, floors.mid(1, 1), true, 1}, // author-only, none of his: the note
        {nullptr, std::nullopt, false, 1},   // the page is gone
        {owner, QList<BBSPostPtr>(), false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chars);
        ThreadPageHtml::PostOptions options;
        options.posterName = QStringLiteral("楼主");
        options.onlyAuthor = c.onlyAuthor;
        options.isBlacklisted = [](const QString &name) { return name == QStringLiteral("坏人"); };
        const ThreadPageHtml::PostSection whole = ThreadPageHtml::postSectionHtml(c.owner, c.floors, options);
        ThreadPageHtml::PostPieces pieces(c.owner, c.floors, options);
        EXPECT_EQ(pieces.filterCounts(), whole.filterCounts);
        QString joined;
        int count = 0;
        while (!pieces.atEnd()) {
            const QString piece = pieces.next(c.chars);
            // Pieces end between floors.
            EXPECT_FALSE(piece.endsWith(QLatin1String("</span></div>")));
            joined += piece;
            ++count;
        }
        EXPECT_EQ(joined, whole.html);
        EXPECT_TRUE(pieces.next(c.chars).isNull());
        if (c.chars == 1 && c.floors && c.floors->size() == floors.size())
            EXPECT_EQ(count, 1 + floors.size() - whole.filterCounts);
    }
}

TEST(ThreadPageHtmlFooter, PhoneAndTablet)
{
    const QString phone = ThreadPageHtml::footerHtml(2, 5, false);
    EXPECT_TRUE(phone.startsWith(QStringLiteral("<a class=\"linkbtn\" href=\"http://back\">返回</a>")));
    EXPECT_TRUE(phone.contains(QStringLiteral("&nbsp;&nbsp;&nbsp;第2页 | 共5页&nbsp;&nbsp;&nbsp;<a")));
    EXPECT_TRUE(phone.contains(QStringLiteral("href=\"http://last\">末页</a>")));
    EXPECT_TRUE(phone.endsWith(QStringLiteral("<div style=\"height:80px;\" />")));
    const QString tablet = ThreadPageHtml::footerHtml(2, 5, true);
    EXPECT_FALSE(tablet.contains(QLatin1String("http://back")));
    EXPECT_TRUE(tablet.contains(QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;第2页 | 共5页&nbsp;&nbsp;&nbsp;&nbsp;")));
    EXPECT_TRUE(tablet.endsWith(QStringLiteral("<div style=\"height:110px;\" />")));
    EXPECT_TRUE(tablet.contains(QStringLiteral("window.open('http://weborg','_blank');")));
}

TEST(ThreadPageHtmlScripts, SectionsTravelAsStringLiterals)
{
    const QString html = QStringLiteral("<a href='x'>it's \"quoted\"</a> C:\\path\\n\r\n<pre>a\nb</pre>\t\b\f")
        + QChar(0x1) + QChar(0x1f) + QChar(0x2028) + QChar(0x2029) + QStringLiteral("</script>中文");
    const QString script = ThreadPageHtml::setSectionScript(ThreadPageHtml::kPostWrap, html);
    ASSERT_TRUE(script.startsWith(QStringLiteral("setSection(\"postwrap\",")));
    ASSERT_TRUE(script.endsWith(QStringLiteral(");")));
    const QString literal = script.mid(QStringLiteral("setSection(\"postwrap\",").size());
    EXPECT_EQ(decodeLiteral(literal.chopped(2)), html);
    // Nothing in the literal ends a script line early.
    EXPECT_FALSE(literal.contains(QLatin1Char('\n')));
    EXPECT_FALSE(literal.contains(QChar(0x2028)));
    EXPECT_FALSE(literal.contains(QChar(0x2029)));
    EXPECT_FALSE(literal.contains(QChar(0x1)));

    const QString append = ThreadPageHtml::appendSectionScript(ThreadPageHtml::kPostWrap, html);
    ASSERT_TRUE(append.startsWith(QStringLiteral("appendSection(\"postwrap\",")));
    EXPECT_EQ(decodeLiteral(append.mid(QStringLiteral("appendSection(\"postwrap\",").size()).chopped(2)), html);
}

TEST(ThreadPageHtmlScripts, FontAndAuthorButtonByOption)
{
    struct Case
    {
        int option;
        int size;
        const char *button;
    };
    const Case cases[] = {{0, 15, "configureAuthorButton('10px','11px','12px');"},
                          {1, 17, "configureAuthorButton('12px','14px','12px');"},
                          {2, 20, "configureAuthorButton('14px','15px','13px');"},
                          {3, 17, ""}};
    for (const Case &c : cases) {
        EXPECT_EQ(ThreadPageHtml::fontSize(c.option), c.size);
        EXPECT_EQ(ThreadPageHtml::authorButtonScript(c.option), QString::fromLatin1(c.button));
    }
    EXPECT_EQ(ThreadPageHtml::fontSizeScript(20), QStringLiteral("document.body.style.fontSize = \"20px\";"));
}

TEST(ThreadPageHtmlScripts, PictureListIsAJsonArray)
{
    const QString answer = QStringLiteral(
        "[\"http://img/a.jpg\",\"data:image/png;base64,xx\",\"http://img/s.gif\",\"http://img/a.jpg\","
        "\"http://img/b,c.jpg\"]");
    const QStringList photos = ThreadPageHtml::parseImageArray(
        answer, [](const QString &address) { return address.endsWith(QLatin1String(".gif")); });
    EXPECT_EQ(photos, (QStringList{QStringLiteral("http://img/a.jpg"), QStringLiteral("http://img/b,c.jpg")}));
    EXPECT_TRUE(ThreadPageHtml::parseImageArray(QStringLiteral(",http://img/a.jpg,")).isEmpty());
    EXPECT_TRUE(ThreadPageHtml::parseImageArray(QVariant()).isEmpty());
}

TEST(ThreadPageHtmlTemplate, DocumentShape)
{
    const QString css = ThreadPageHtml::templateCss(QString(), QStringLiteral(".fromwap {display:none;}"), QString());
    EXPECT_TRUE(css.startsWith(QStringLiteral("<style type=\"text/css\">img{width:auto;height:auto;max-width:100%;}")));
    EXPECT_TRUE(css.contains(QStringLiteral(".fromwap {display:none;}</style><script")));
    const QString page = ThreadPageHtml::templateHtml(css, true, QStringLiteral("HEADER"));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<body class=\"night\"><div id=\"titlewrap\">HEADER</div>"
                                             "<div id=\"postwrap\"></div><div id=\"footerwrap\"></div></body></html>")));
}
