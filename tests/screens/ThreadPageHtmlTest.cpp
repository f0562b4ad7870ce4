/*
 * Checks the markup and scripts that ThreadPageHtml writes for a thread page by comparing strings,
 * with no web view. Small posts and option structs go in, and the tests look for exact fragments
 * in the header, the floors, the footer and the page template. Floor bodies are expected beside
 * the markup and not in it, and the scripts must carry both to the page as string literals. Floors
 * can be written whole or in pieces, and both ways must give the same result. The fragments are
 * matched to the letter, so a change of spacing or attribute order in the markup fails here.
 */
#include "forum/model/BBSPost.h"
#include "screens/thread/ThreadPageHtml.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <gtest/gtest.h>

namespace {

// Builds a floor from the fields the markup shows. The post's own id is not set, so tests that
// look for it in a link read it back from the post.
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
    // QJsonDocument takes only an array or an object at the top level, so the literal is wrapped
    // in brackets. Text that doesn't parse gives the marker, which no expected text equals.
    const QJsonDocument doc = QJsonDocument::fromJson((QStringLiteral("[") + literal + QStringLiteral("]")).toUtf8());
    return doc.isArray() ? doc.array().at(0).toString() : QStringLiteral("<not a literal>");
}

} // namespace

TEST(ThreadPageHtmlHeader, CountersAndPagePosition)
{
    struct Case
    {
        // An access count of 0 is left out just like an unknown reply count: 0 with 42 shows the
        // replies alone, and 0 with 0 shows no counters.
        quint64 access;
        quint64 reply;
        quint64 current;
        quint64 total;
        // The angle brackets in some fragments matter: "访问1523<" proves that the text ends after
        // the number, with no separator left hanging.
        const char *counters; // expected fragment, or "" for none
        // The total is raised to the current page when it is lower: page 5 of 3 reads as 5 of 5,
        // and page 1 of 0 as 1 of 1.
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
        // An empty expectation asks for more than missing text: the element that holds the
        // counters must be gone as well.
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

    // The button's label names the mode it leads to, so it changes once only the starter's floors
    // are shown.
    header.onlyAuthor = true;
    EXPECT_TRUE(ThreadPageHtml::headerHtml(header).contains(QStringLiteral(">全文模式</a>")));

    // A null title gives the "downloading" text. onlyAuthor is still on from above, so this also
    // shows that disabling the button wins over the mode.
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
    // The first floor has markup in its name, a quote inside its id and an ampersand in its date.
    // The second has the starter's name and no date or body.
    const QList<BBSPostPtr> floors = {
        post(QStringLiteral("<i>x</i>"), QStringLiteral("512\" onclick=\"x"), QStringLiteral("a&b"),
             QStringLiteral("<pre>line 1\nline 2</pre>")),
        post(QStringLiteral("楼主"), QStringLiteral("501"), QString(), QString()),
    };
    const ThreadPageHtml::PostSection section = ThreadPageHtml::postSectionHtml(owner, floors, options);
    const QString &html = section.html;
    SCOPED_TRACE(html.toStdString());

    EXPECT_TRUE(html.startsWith(QStringLiteral("<div class=\"lk\"><a class=\"author\" href=\"http://author/501\"> "
                                               "<span class=\"louzhu\">楼主</span></a>")));
    // Bodies travel beside the markup, one slot each, in order.
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"postcontent\" data-body></div>")), 3);
    // The starter's post and two floors make three slots and three bodies. The floor without a
    // body still has its empty entry; dropping it would leave more slots than bodies.
    EXPECT_EQ(section.bodies,
              (QStringList{QStringLiteral("<p>正文</p>"), QStringLiteral("<pre>line 1\nline 2</pre>"), QString("")}));
    EXPECT_FALSE(html.contains(QLatin1String("正文")));
    // Names and dates are text; an id that is not all digits gives no link.
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"lk\"><span class=\"author\">&lt;i&gt;x&lt;/i&gt;</span>"
                                             "<span class=\"posttime\">a&amp;b</span></div>")));
    // The id with the quote must not reach the markup at all, neither as a link nor as text.
    EXPECT_FALSE(html.contains(QLatin1String("onclick")));
    // The starter's later floor is marked as his.
    EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"louzhu\">楼主</span></a><span class=\"posttime\"></span>")));
    // Spacing counts here: the reply link has two spaces before its href and the report link has
    // one.
    EXPECT_TRUE(html.contains(QStringLiteral("<a class=\"reply\" href=\"http://report/") + owner->postID()));
    EXPECT_TRUE(html.contains(QStringLiteral("<a class=\"reply\"  href=\"http://reply/") + floors[0]->postID()));
}

TEST(ThreadPageHtmlPosts, ActionLineVariants)
{
    // A single floor and no starter, so the end of the markup is the end of this floor's action
    // line.
    const BBSPostPtr one = post(QStringLiteral("a"), QString(), QString(), QString());
    struct Case
    {
        bool reply;
        bool report;
        bool hasReply;
        bool hasReport;
        bool br;
    };
    // Each link follows its own option. With neither allowed, the floor closes with a line break
    // in place of the links.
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
    // Matches by name, not by user id.
    options.isBlacklisted = [](const QString &name) { return name == QStringLiteral("坏人"); };
    ThreadPageHtml::PostSection section = ThreadPageHtml::postSectionHtml(nullptr, floors, options);
    // Floors one and three are dropped and counted, and their bodies go with them: one body is
    // left from three.
    EXPECT_EQ(section.filterCounts, 2);
    EXPECT_EQ(section.bodies, QStringList{QStringLiteral("fine")});

    // Author-only keeps the starter's floors; none here.
    options.onlyAuthor = true;
    section = ThreadPageHtml::postSectionHtml(nullptr, floors, options);
    EXPECT_EQ(section.html, QStringLiteral("<div style=\"text-align:center;\">该页无楼主文章</div><br/>"));
    // Two of these floors have a blacklisted name, yet the count is 0: a floor left out because it
    // isn't the starter's does not count as filtered.
    EXPECT_EQ(section.filterCounts, 0);

    // No starter and no floor list: the page is gone. An empty list is not.
    options.onlyAuthor = false;
    // std::nullopt and an empty list mean different things: the first gives the error block, the
    // second no markup at all.
    EXPECT_TRUE(ThreadPageHtml::postSectionHtml(nullptr, std::nullopt, options).html.contains(QLatin1String("class=\"er\"")));
    EXPECT_TRUE(ThreadPageHtml::postSectionHtml(nullptr, QList<BBSPostPtr>(), options).html.isEmpty());
}

TEST(ThreadPageHtmlPosts, PiecesJoinIntoTheWholeSection)
{
    const BBSPostPtr owner = post(QStringLiteral("楼主"), QStringLiteral("501"), QString(), QStringLiteral("正文"));
    QList<BBSPostPtr> floors;
    for (int i = 0; i < 40; ++i) {
        // The blacklist test comes first, so floor index 9 is blacklisted though it also divides
        // by 3. Of 40 floors, 10 are blacklisted (1, 5, ... 37), 11 are the starter's and 19
        // belong to others. Bodies run to 60 or 80 characters, which lets the larger limits hold
        // several floors.
        floors.append(post(i % 4 == 1 ? QStringLiteral("坏人") : i % 3 == 0 ? QStringLiteral("楼主") : QStringLiteral("路人"),
                           QString::number(i + 1), QString(), QStringLiteral("第%1楼").arg(i + 1).repeated(20)));
    }
    struct Case
    {
        BBSPostPtr owner;
        std::optional<QList<BBSPostPtr>> floors;
        bool onlyAuthor;
        // The size asked of next(). At 1 a piece still holds a whole floor, so the limit says when
        // to stop adding floors, not where to cut.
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
        // Compared before the first piece is taken: the count must be known from the start, not
        // build up as pieces are read.
        EXPECT_EQ(pieces.filterCounts(), whole.filterCounts);
        QString joined;
        QStringList bodies;
        int count = 0;
        while (!pieces.atEnd()) {
            // A floor's name line ends in "</span></div>" and its body slot comes after that. A
            // piece with this ending would have been cut between the two.
            const ThreadPageHtml::Section piece = pieces.next(c.chars);
            // Pieces end between floors.
            EXPECT_FALSE(piece.html.endsWith(QLatin1String("</span></div>")));
            joined += piece.html;
            bodies += piece.bodies;
            ++count;
        }
        EXPECT_EQ(joined, whole.html);
        EXPECT_EQ(bodies, whole.bodies);
        // Past the end the markup is null and not merely empty.
        EXPECT_TRUE(pieces.next(c.chars).html.isNull());
        // Holds for the first case alone, one floor a piece: the starter's post and 40 floors less
        // 10 blacklisted make 31 pieces.
        if (c.chars == 1 && c.floors && c.floors->size() == floors.size()) {
            EXPECT_EQ(count, 1 + floors.size() - whole.filterCounts);
        }

        // The same floors arriving in runs while the pieces are written:
        // open pieces wait for each run and end once closed.
        if (!c.floors || c.floors->isEmpty())
            continue;
        const QList<BBSPostPtr> &all = *c.floors;
        // Forty floors arrive as 13, 13 and 14. A single floor gives a third of 1, so it comes in
        // the first run and the two later runs are empty.
        const qsizetype third = std::max<qsizetype>(1, all.size() / 3);
        // The last argument leaves the pieces open, so more floors may follow the first run.
        ThreadPageHtml::PostPieces open(c.owner, all.mid(0, third), options, true);
        QString openJoined;
        QStringList openBodies;
        // Takes what is ready now. It loops on hasNext() and not on atEnd(), since open pieces are
        // not at their end while they wait and the loop would never stop.
        auto drain = [&] {
            while (open.hasNext()) {
                const ThreadPageHtml::Section piece = open.next(c.chars);
                openJoined += piece.html;
                openBodies += piece.bodies;
            }
        };
        drain();
        EXPECT_FALSE(open.atEnd());
        open.append(all.mid(third, third));
        drain();
        open.append(all.mid(2 * third));
        // The third run brings something only if floors remain: 26 < 40 holds, but 2 < 1 does not
        // for the single floor.
        EXPECT_EQ(open.hasNext(), 2 * third < all.size());
        EXPECT_FALSE(open.atEnd());
        // Only closing says that no run will follow. The last drain() then collects whatever was
        // still held back, and after it atEnd() may be true.
        open.close();
        drain();
        EXPECT_TRUE(open.atEnd());
        EXPECT_EQ(openJoined, whole.html);
        EXPECT_EQ(openBodies, whole.bodies);
        // The runs' filtered floors must add up to the count of the whole list.
        EXPECT_EQ(open.filterCounts(), whole.filterCounts);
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
    // The tablet has four spaces on each side of the position where the phone has three, no back
    // button, and a taller strip at the bottom, 110px against 80px.
    EXPECT_TRUE(tablet.contains(QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;第2页 | 共5页&nbsp;&nbsp;&nbsp;&nbsp;")));
    EXPECT_TRUE(tablet.endsWith(QStringLiteral("<div style=\"height:110px;\" />")));
    // The long buttons name their pseudo-link; the page's script follows it.
    EXPECT_TRUE(tablet.contains(QStringLiteral("<div class = \"longbtn\" data-link=\"http://weborg/\">查看原文</div>")));
    EXPECT_TRUE(phone.contains(QStringLiteral("<div class = \"longbtn\" data-link=\"http://kelp/\">更多精彩</div>")));
    // Attribute names in HTML ignore case, so the search does too. The page's policy admits only
    // the template's hashed script, so an inline handler would not run.
    EXPECT_FALSE(phone.contains(QLatin1String("onClick"), Qt::CaseInsensitive));
}

TEST(ThreadPageHtmlScripts, SectionsTravelAsStringLiterals)
{
    // Gathers what could end or alter a string literal: both quotes, a backslash, line ends,
    // control characters, the two Unicode line separators and a closing script tag.
    const QString html = QStringLiteral("<a href='x'>it's \"quoted\"</a> C:\\path\\n\r\n<pre>a\nb</pre>\t\b\f")
        + QChar(0x1) + QChar(0x1f) + QChar(0x2028) + QChar(0x2029) + QStringLiteral("</script>中文");
    const QString script = ThreadPageHtml::setSectionScript(ThreadPageHtml::kPostWrap, html);
    ASSERT_TRUE(script.startsWith(QStringLiteral("setSection(\"postwrap\",")));
    ASSERT_TRUE(script.endsWith(QStringLiteral(");")));
    const QString literal = script.mid(QStringLiteral("setSection(\"postwrap\",").size());
    // The last two characters are the call's ");". What remains must decode to exactly the text
    // that went in.
    EXPECT_EQ(decodeLiteral(literal.chopped(2)), html);
    // Nothing in the literal ends a script line early.
    EXPECT_FALSE(literal.contains(QLatin1Char('\n')));
    // JavaScript treats U+2028 and U+2029 as line ends, though JSON allows them unescaped, so
    // decoding alone would not notice them.
    EXPECT_FALSE(literal.contains(QChar(0x2028)));
    EXPECT_FALSE(literal.contains(QChar(0x2029)));
    EXPECT_FALSE(literal.contains(QChar(0x1)));

    const QString append = ThreadPageHtml::appendSectionScript(ThreadPageHtml::kPostWrap, html);
    ASSERT_TRUE(append.startsWith(QStringLiteral("appendSection(\"postwrap\",")));
    EXPECT_EQ(decodeLiteral(append.mid(QStringLiteral("appendSection(\"postwrap\",").size()).chopped(2)), html);

    // Bodies follow as an array of literals.
    ThreadPageHtml::Section floors(QStringLiteral("<div class=\"lk\"></div>"));
    floors.addBody(html);
    // A body with a stray closing tag has to arrive as plain data, so it can't change the markup
    // around it.
    floors.addBody(QStringLiteral("</div><a href=\"http://reply/1\">x</a>"));
    const QString withBodies = ThreadPageHtml::setSectionScript(ThreadPageHtml::kPostWrap, floors);
    // Cutting off the function's name and the ");" leaves the arguments, which in brackets parse
    // as one array: the section's id, then the markup, then the list of bodies.
    const QString arguments = withBodies.mid(QStringLiteral("setSection(").size()).chopped(2);
    const QJsonDocument parsed = QJsonDocument::fromJson((QLatin1Char('[') + arguments + QLatin1Char(']')).toUtf8());
    ASSERT_TRUE(parsed.isArray());
    EXPECT_EQ(parsed.array().at(1).toString(), floors.html);
    EXPECT_EQ(parsed.array().at(2).toArray().toVariantList(), QVariant(floors.bodies).toList());
}

TEST(ThreadPageHtmlScripts, FontAndAuthorButtonByOption)
{
    struct Case
    {
        int option;
        int size;
        const char *button;
    };
    // Option 3 lies outside the known choices: its size falls back to 17, the same as option 1,
    // but it gives no button script.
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
    // The predicate names addresses to leave out. Of five entries, the data: picture, the .gif and
    // the second a.jpg go, and two stay in their order. The comma inside the last address must not
    // split it.
    const QStringList photos = ThreadPageHtml::parseImageArray(
        answer, [](const QString &address) { return address.endsWith(QLatin1String(".gif")); });
    EXPECT_EQ(photos, (QStringList{QStringLiteral("http://img/a.jpg"), QStringLiteral("http://img/b,c.jpg")}));
    // Text separated by commas is not JSON and an invalid QVariant holds no answer; both give an
    // empty list.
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
    // Only the template's own script runs: its hash is the policy's one
    // source, and the policy comes before it.
    const qsizetype open = css.indexOf(QLatin1String("<script"));
    // A policy hash covers exactly what stands between the tags, in UTF-8, so the slice runs from
    // just after the opening tag's ">" to "</script>", white space included.
    const qsizetype start = css.indexOf(QLatin1Char('>'), open) + 1;
    const QByteArray script = css.mid(start, css.indexOf(QLatin1String("</script>"), start) - start).toUtf8();
    const QString policy = QStringLiteral("script-src 'sha256-")
        + QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Sha256).toBase64())
        + QStringLiteral("'; object-src 'none'; base-uri 'none'; form-action 'none'");
    EXPECT_EQ(ThreadPageHtml::contentSecurityPolicy(css), policy);
    const qsizetype meta = page.indexOf(QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"")
                                        + policy + QStringLiteral("\"/>"));
    // Must stop the test when the policy is missing: an index of -1 would pass the order check
    // below. The order matters because a policy in a meta tag does not cover scripts that come
    // before it.
    ASSERT_GT(meta, 0);
    EXPECT_LT(meta, page.indexOf(QLatin1String("<script")));
    // The sanitizer is part of it.
    EXPECT_TRUE(script.contains("DOMPurify"));
    EXPECT_TRUE(script.contains("function cleanBody("));
    // Without a script there is nothing to hash, and the policy then allows no script at all.
    EXPECT_EQ(ThreadPageHtml::contentSecurityPolicy(QStringLiteral("<style></style>")),
              QStringLiteral("script-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'"));
    // Only the title is filled in at first. The post and footer sections start empty, and
    // "postwrap" is the id the section scripts above address.
    EXPECT_TRUE(page.contains(QStringLiteral("<body class=\"night\"><div id=\"titlewrap\">HEADER</div>"
                                             "<div id=\"postwrap\"></div><div id=\"footerwrap\"></div></body></html>")));
}
