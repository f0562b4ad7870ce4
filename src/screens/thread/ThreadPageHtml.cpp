/*
 * Builds the markup, style rules and scripts of a thread page as strings; it loads and runs
 * nothing itself. PostPieces turns floors into sections, markup with empty slots plus the post
 * bodies as a separate list, and sectionCall() turns a section into a call of the page's own
 * setSection() or appendSection(), which cleans the bodies into their slots. templateHtml() makes
 * the frame those calls need: the three wrap elements and a head whose scripts are admitted by
 * hash. Only PostPieces keeps state between calls. Answers of the image list script come back
 * through parseImageArray().
 */
#include "screens/thread/ThreadPageHtml.h"

#include "forum/model/BBSPost.h"
#include "screens/thread/ReaderLinkHandler.h"
#include "screens/thread/ReaderSanitizer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

#include <limits>

// These ids are also written out in templateHtml(), nativeAdBlock(), the style rules and the page
// script, so a value changed here has to be changed there too.
const QString ThreadPageHtml::kTitleWrap = QStringLiteral("titlewrap");
const QString ThreadPageHtml::kPostWrap = QStringLiteral("postwrap");
const QString ThreadPageHtml::kFooterWrap = QStringLiteral("footerwrap");
const QString ThreadPageHtml::kNativeAd = QStringLiteral("nativead");

namespace {

// The picture rule must stay first: configureImage() addresses the first
// rule of the first style sheet.
const char *const kRules =
    "img{width:auto;height:auto;max-width:100%;}"
    "body{word-wrap:break-word;background:#fff;color:#000;-webkit-touch-callout:none;"
    "-webkit-tap-highlight-color:transparent;padding:0;font-family:arial,sans-serif;margin:0;}"
    "body.night{background-color:#181818;}"
    "body.night a.append{color:#919191;}"
    "body.night .longbtn{background-color:#323232;color:#aaa;border-color:#111;}"
    "body.night .header{border-bottom:1px solid #525252;}"
    "body.night .lk{background-color:#202020;}"
    "body.night a.reply{color:#919191;}"
    "body.night span.posttime{color:#919191;}"
    "body.day1 .lk{background-color:#F8FDF8;}"
    "body.day1 .longbtn{background-color:#F8FDF8;}"
    "body.day2 .lk{background-color:#f7f7e0;}"
    "body.day2 .longbtn{background-color:#f7f7e0;}"
    "body.day3 .lk{background-color:#f4e8f2;}"
    "body.day3 .longbtn{background-color:#f4e8f2;}"
    "embed{display:none;}"
    "iframe{display:none;}"
    "div.postcontent{overflow:hidden;margin-top:5px;margin-left:5px;margin-right:5px;font:100%/1.618 sans-serif;}"
    // Past the first five floors a floor (its poster line, body and action
    // line) is laid out only near the screen: a page of a thousand floors
    // took seconds to lay out whole, and its poster and action lines alone
    // a quarter of a second in one frame; twenty floors of text laid out
    // whole still took some 15 ms of each frame while a page went in. The
    // sizes stand in for a floor's parts until they are first laid out, and
    // are remembered after.
    "#postwrap>div.lk:nth-child(n+16){content-visibility:auto;contain-intrinsic-size:auto 20px;}"
    "#postwrap>div.postcontent:nth-child(n+16){content-visibility:auto;contain-intrinsic-size:auto 300px;}"
    "#postwrap>div.reply:nth-child(n+16){content-visibility:auto;contain-intrinsic-size:auto 24px;}"
    // The floors of the pieces after the first come in a block a piece
    // (laterPiece()), laid out only near the screen as a whole: a thousand
    // floors' parts, each laid out as its stand-in, took some 10 ms a
    // hundred floors while a page went in. Inside a block near the screen,
    // each part is again laid out only near it.
    "#postwrap>div.more{content-visibility:auto;}"
    "#postwrap>div.more>div.lk{content-visibility:auto;contain-intrinsic-size:auto 20px;}"
    "#postwrap>div.more>div.postcontent{content-visibility:auto;contain-intrinsic-size:auto 300px;}"
    "#postwrap>div.more>div.reply{content-visibility:auto;contain-intrinsic-size:auto 24px;}"
    "div.header{padding-top:10px;margin:10px 5px 2px 5px;font-weight:bold;border-bottom:1px solid #CCCCCC;}"
    "div#titlewrap{padding-bottom:20px;}"
    "div.er{text-align:center;color:#F00;}"
    "a.reply{color:#CCC;text-decoration:none;}"
    "div.reply{font-size:13px;margin-bottom:10px;margin-right:10px;text-align:right;color:#CCC;}"
    "div.lk{white-space:nowrap;text-overflow:ellipsis;overflow:hidden;margin-left:calc(4px + var(--slider-room,0px));"
    "margin-right:4px;"
    "padding-left:4px;padding-right:4px;line-height:20px;background-color:#ededed;}"
    "div.info{text-align:center;}"
    "span.tp{color:#7BA7E1;font-size:12px;}"
    "span.tb{color:#777777;font-size:12px;}"
    "span.louzhu{color:#B05F3C;font-size:13px;}"
    "span.author{color:#6699FF;font-size:13px;}"
    ".posttime{color:#999999;font-size:13px;float:right;}"
    ".linkBtn{background-color:#405d81;color:#fff;text-decoration:none;font-size:12px;line-height:14px;"
    "border-radius:1px;border:0;padding:1px 4px 1px 4px;}"
    ".longbtn{color:#555;margin:10px 20px 10px 20px;display:block;background-color:#eee;line-height:30px;}"
    ".onlyAuthor{float:left;background-color:#ed8223;color:#fff;text-decoration:none;font-size:12px;"
    "line-height:14px;border-radius:1px;border:0;margin:14px 5px 0px 5px;padding:1px 4px 1px 4px;}"
    "#footerwrap{text-align:center;color:#B05F3C;font-size:13px;}"
    "object{display:none;}"
    "a.append{border:1px solid #777;text-align:center;color:#005;}"
    ".title{font-size:25px;color:#F00;}"
    ".sec{font-size:18px;}"
    ".thr{font-size:16px;color:#096;}"
    ".imp{font-size:18px;color:#F00;}"
    "a{text-decoration:none;}"
    "a.adc{color:#555;}"
    "body.night .nad{background-color:#202020;}"
    ".nad{margin:10px;padding:5px 15px 15px 5px;background-color:#fbfbfb;position:relative;}"
    ".nadt{display:-webkit-box;overflow:hidden;text-overflow:ellipsis;-webkit-line-clamp:1;max-height:20px;"
    "font-size:15px;font-weight:bold;}"
    ".nads{padding-top:5px;display:-webkit-box;overflow:hidden;text-overflow:ellipsis;-webkit-line-clamp:2;"
    "max-height:30px;font-size:12px;}"
    ".ads{padding:0 3px 0 3px;position:absolute;bottom:0;right:0;color:#fff;background-color:#008bff;"
    "font-size:9px;}";

// The page's functions. Answers that are lists come back as JSON text.
//
// A section is the reader's own markup, with an empty slot
// (`<div class="postcontent" data-body></div>`) for each post body; the
// bodies travel apart, each parsed on its own, and are cleaned (cleanBodies)
// as they go into their slots, in order, so no body can reach outside its
// own slot.
//
// The page has no handlers in its markup: its script answers the clicks.
// The footer's buttons name their pseudo-link (data-link); a click on a
// floor's picture opens "http://showimg/?src=<picture>" (with
// "&link=<address>" for a picture inside a link); a click on a tap-to-load
// link shows its picture in place.
const char *const kScript = R"JS(
function configureImage(enable){document.styleSheets[0].cssRules[0].style.display=enable;}
function configureAuthorButton(fsize,lsize,top){var b=document.getElementById('authorbnt');
if(!b)return;b.style.fontSize=fsize;b.style.lineHeight=lsize;b.style.marginTop=top;}
function fillSection(e,value,bodies,append){var t=document.createElement('template');t.innerHTML=value;
var slots=t.content.querySelectorAll('[data-body]');
for(var i=0;i<slots.length;i++)slots[i].removeAttribute('data-body');
if(bodies)cleanBodies(slots,bodies);
if(!append)e.textContent='';e.appendChild(t.content);}
function setSection(section,value,bodies){var e=document.getElementById(section);if(e)fillSection(e,value,bodies,false);}
function appendSection(section,value,bodies){var e=document.getElementById(section);if(e)fillSection(e,value,bodies,true);}
function getImageArray(){var list=[];var imgs=document.getElementsByTagName('img');
for(var i=0;i<imgs.length;i++){var m=imgs[i];if(m.width>=150&&m.height>=100)list.push(m.src);}
return JSON.stringify(list);}
function readerGo(u){var a=document.createElement('a');a.href=u;a.style.display='none';document.body.appendChild(a);
a.click();a.remove();}
function showImage(obj,link){readerGo('http://showimg/?src='+encodeURIComponent(obj.src)+(link?'&link='+encodeURIComponent(link):''));}
function getURL(x,y){var e=document.elementFromPoint(x,y);
while(e&&!e.href)e=e.parentElement;return e&&e.href?String(e.href):'';}
function getImg(x,y){var imgs=document.getElementsByTagName('img');
for(var i=0;i<imgs.length;i++){var m=imgs[i];var r=m.getBoundingClientRect();
var l=r.left+window.pageXOffset;var t=r.top+window.pageYOffset;
if(x>l&&x<l+m.clientWidth&&y>t&&y<t+m.clientHeight)return m.src;}return null;}
function displayImage(a){var id=a.getAttribute('href').replace('http://showimg/','');
var m=document.getElementById(id);if(m&&m.tagName==='IMG'&&m.closest('.postcontent')){m.style.display='inline';
var o=m.getAttribute('original');if(o)m.src=o;}a.style.display='none';}
document.addEventListener('click',function(e){var t=e.target;if(!(t instanceof Element))return;
var b=t.closest('#footerwrap [data-link]');if(b){e.preventDefault();readerGo(b.getAttribute('data-link'));return;}
if(!t.closest('#postwrap .postcontent'))return;var a=t.closest('a[href]');
if(a&&a.getAttribute('href').indexOf('http://showimg/')===0){e.preventDefault();displayImage(a);return;}
if(t.tagName!=='IMG'||!t.src)return;e.preventDefault();if(e.detail>1)return;showImage(t,a?a.href:'');},true);
)JS";

QString postTime(const QString &date)
{
    return QStringLiteral("<span class=\"posttime\">") + ThreadPageHtml::escape(date) + QStringLiteral("</span>");
}

QString actionLine(const QString &postId, bool canReply, bool canReport)
{
    const QString report = ThreadPageHtml::escape(ReaderLinkHandler::report(postId));
    const QString reply = ThreadPageHtml::escape(ReaderLinkHandler::reply(postId));
    if (canReply && canReport)
        return QStringLiteral("<div class=\"reply\"><a class=\"reply\" href=\"") + report
            + QStringLiteral("\">举报</a>&nbsp;&nbsp;<a class=\"reply\"  href=\"") + reply
            + QStringLiteral("\">回复</a></div>");
    if (canReply)
        return QStringLiteral("<div class=\"reply\"><a class=\"reply\"  href=\"") + reply
            + QStringLiteral("\">回复</a></div>");
    if (canReport)
        return QStringLiteral("<div class=\"reply\"><a class=\"reply\" href=\"") + report
            + QStringLiteral("\">举报</a></div>");
    return QStringLiteral("<br/>");
}

QString nativeAdBlock(const QString &nativeAdsHtml)
{
    return QStringLiteral("<div id=\"nativead\">") + nativeAdsHtml + QStringLiteral("</div>");
}

} // namespace

// Replaces the two angle brackets, the ampersand and the double quote. The apostrophe stays as it
// is, so the result fits element text and double-quoted attributes, not single-quoted ones.
QString ThreadPageHtml::escape(const QString &text)
{
    return text.toHtmlEscaped();
}

// kRules goes first so that its picture rule stays the first rule of the sheet, and the other two
// sheets come after it so that they win over rules of equal weight. All scripts share one element
// and therefore one hash in the policy. kRules and kScript are read as Latin-1, so they must keep
// to plain ASCII; text such as Chinese labels would come out garbled.
QString ThreadPageHtml::templateCss(const QString &commonCss, const QString &customCss, const QString &customScript)
{
    return QStringLiteral("<style type=\"text/css\">") + QString::fromLatin1(kRules) + commonCss + customCss
        + QStringLiteral("</style><script language=\"javascript\" type=\"text/javascript\">")
        + ReaderSanitizer::script() + QString::fromLatin1(kScript) + customScript + QStringLiteral("</script>");
}

// Admits just the script elements found in `head`, so an inline script or handler that arrives
// with a post has no matching hash and does not run. The hash covers the exact text, so `head`
// must go into the page unchanged: one added space would stop its scripts.
QString ThreadPageHtml::contentSecurityPolicy(const QString &head)
{
    // Each script element of the head, by the hash of its text.
    QString sources;
    // The search is case-sensitive and takes the first closing angle bracket as the end of the
    // start tag, so the head must write its tags in lower case and keep that character out of the
    // tags' attributes.
    const QLatin1String open("<script"), close("</script>");
    for (qsizetype at = head.indexOf(open); at >= 0; at = head.indexOf(open, at)) {
        const qsizetype start = head.indexOf(QLatin1Char('>'), at);
        const qsizetype end = start < 0 ? -1 : head.indexOf(close, start);
        // An element left open ends the scan; the hashes gathered so far still count.
        if (end < 0)
            break;
        // The browser hashes the element's text as UTF-8, without the tags around it, so the same
        // bytes have to be hashed here.
        const QByteArray text = QStringView(head).mid(start + 1, end - start - 1).toUtf8();
        sources += QStringLiteral(" 'sha256-")
            + QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toBase64())
            + QLatin1Char('\'');
        // Goes on behind the closing tag, so text inside a script that looks like a start tag is
        // not taken for another element.
        at = end + close.size();
    }
    // Each source brings its own leading space, which lets the list follow "script-src" directly.
    // A head without scripts gets 'none', which forbids scripts altogether.
    if (sources.isEmpty())
        sources = QStringLiteral(" 'none'");
    return QStringLiteral("script-src") + sources
        + QStringLiteral("; object-src 'none'; base-uri 'none'; form-action 'none'");
}

QString ThreadPageHtml::templateHtml(const QString &css, bool night, const QString &headerHtml,
                                     const QString &postHtml, const QString &footerHtml)
{
    // The policy stands before the head's styles and scripts because a policy in a meta element
    // does not bind what comes before it. It holds only single quotes and base64 text, so it fits
    // the double-quoted attribute unescaped. The header, post and footer parts go in as they are:
    // they must be finished markup, with any outside text already escaped.
    return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>"
                          "<meta http-equiv=\"Content-Security-Policy\" content=\"")
        + contentSecurityPolicy(css)
        + QStringLiteral("\"/><meta name=\"viewport\" content=\"width=device-width,initial-scale=1.0,"
                         "user-scalable = no, initial-scale = 1.0\" />")
        + css + QStringLiteral("</head><body class=\"") + (night ? QStringLiteral("night") : QStringLiteral("day"))
        + QStringLiteral("\"><div id=\"titlewrap\">") + headerHtml + QStringLiteral("</div><div id=\"postwrap\">")
        + postHtml + QStringLiteral("</div><div id=\"footerwrap\">") + footerHtml
        + QStringLiteral("</div></body></html>");
}

QString ThreadPageHtml::headerHtml(const Header &header)
{
    QString html;
    // The button needs both flags. Its label names the mode a tap leads to, not the present one:
    // the full text while only the author's floors are shown, the author's floors otherwise.
    if (header.enableAuthorButton && header.showOption) {
        html += QStringLiteral("<a id=\"authorbnt\" href = \"") + ReaderLinkHandler::toguser()
            + QStringLiteral("\" class=\"onlyAuthor\">")
            + (header.onlyAuthor ? QStringLiteral("全文模式") : QStringLiteral("只看楼主")) + QStringLiteral("</a>");
    }
    // A null title means that it is still on its way and shows the loading text; an empty title is
    // shown as empty.
    html += QStringLiteral("<div class=\"header\">")
        + (header.title.isNull() ? QStringLiteral("标题下载中...") : escape(header.title))
        + QStringLiteral("</div><div class=\"info\">");
    // The marker for an unknown count becomes 0, which the branches below leave out, so it can't
    // reach the page as a number. With 120 visits and an unknown reply count only the visits are
    // written; with both at 0 neither is.
    const bool replyKnown = header.reply != kUnknownCount;
    const quint64 reply = replyKnown ? header.reply : 0;
    if (replyKnown && header.access > 0 && reply > 0)
        html += QStringLiteral("<span class=\"tb\">访问%1 | 回复%2</span>").arg(header.access).arg(reply);
    else if (header.access > 0)
        html += QStringLiteral("<span class=\"tb\">访问%1</span>").arg(header.access);
    else if (reply > 0)
        html += QStringLiteral("<span class=\"tb\">回复%1</span>").arg(reply);
    // The total is raised to the current page when it lags behind: page 3 with a stored total of 1
    // reads as page 3 of 3.
    const quint64 total = std::max(header.currentPage, header.totalPage);
    html += QStringLiteral("<span class=\"tp\">&nbsp;&nbsp;第%1页 | 共%2页 </span></div>")
                .arg(header.currentPage)
                .arg(total);
    return html;
}

// Slot and text must be added together, since the page script pairs them by position. A null or
// empty body therefore still gets its entry; leaving it out would put each later text into the
// floor before its own.
void ThreadPageHtml::Section::addBody(const QString &body)
{
    html += QStringLiteral("<div class=\"postcontent\" data-body></div>");
    bodies.append(body.isNull() ? QStringLiteral("") : body);
    bodyChars += body.size();
}

// Takes the whole page as one piece: with the largest possible limit, a single next() call runs
// through all floors. The filter count is already complete when the constructor returns, so it
// doesn't depend on that call.
ThreadPageHtml::PostSection ThreadPageHtml::postSectionHtml(const BBSPostPtr &owner,
                                                            const std::optional<QList<BBSPostPtr>> &posts,
                                                            const PostOptions &options)
{
    PostPieces pieces(owner, posts, options);
    PostSection section;
    const Section whole = pieces.next(std::numeric_limits<qsizetype>::max());
    section.html = whole.html;
    section.bodies = whole.bodies;
    section.filterCounts = pieces.filterCounts();
    return section;
}

// A page counts as missing only when there is neither an owner nor a list and no more floors are
// expected. A list that is present but empty is an ordinary page without floors and gets no error
// text.
ThreadPageHtml::PostPieces::PostPieces(const BBSPostPtr &owner, const std::optional<QList<BBSPostPtr>> &posts,
                                       const PostOptions &options, bool open)
    : mOwner(owner), mMissing(!owner && !posts && !open), mFloors(posts.value_or(QList<BBSPostPtr>())),
      mOptions(options), mOpen(open)
{
    countFiltered(0);
}

// Counts ahead of the writing, so the number is known before the first piece is made. `from` keeps
// a floor from being counted twice when more are appended. Floors the author filter hides are left
// out: with only the author's floors shown, a blacklisted reader's floor adds nothing.
void ThreadPageHtml::PostPieces::countFiltered(qsizetype from)
{
    if (!mOptions.isBlacklisted)
        return;
    for (qsizetype i = from; i < mFloors.size(); ++i) {
        const BBSPostPtr &post = mFloors.at(i);
        if (post && isShown(post) && mOptions.isBlacklisted(post->rpUserName()))
            ++mFilterCounts;
    }
}

// Floors for a run that isn't open are dropped, as its closing piece may already have been handed
// out.
void ThreadPageHtml::PostPieces::append(const QList<BBSPostPtr> &floors)
{
    if (!mOpen)
        return;
    // Taken before the append, so that only the new floors are counted.
    const qsizetype from = mFloors.size();
    mFloors.append(floors);
    countFiltered(from);
}

// There is a piece to fetch when nothing has been written yet, when floors are waiting, or when
// the run is closed but its end is not yet written. An open run that has written all its floors
// answers false until append() brings more or the run is closed; after closing, one last piece,
// perhaps empty, marks the end.
bool ThreadPageHtml::PostPieces::hasNext() const
{
    return !mEnded && (!mStarted || mNext < mFloors.size() || !mOpen);
}

// Reads the post without a check, so callers must test it for null first. The owner's post isn't
// passed through here.
bool ThreadPageHtml::PostPieces::isShown(const BBSPostPtr &post) const
{
    return !mOptions.onlyAuthor || BBSModel::sameText(post->rpUserName(), mOptions.posterName);
}

// Continues where the last call stopped. `chars` is a soft limit: a floor is not split, so a piece
// may run over it. If each floor measures 600 and the limit is 1000, the piece stops after the
// second floor, at 1200.
ThreadPageHtml::Section ThreadPageHtml::PostPieces::next(qsizetype chars)
{
    if (atEnd())
        return Section();
    Section section;
    QString &html = section.html;
    // A missing page is a single piece with the error text. Setting mEnded makes hasNext() false,
    // so the text isn't repeated.
    if (mMissing) {
        mNext = mFloors.size();
        mEnded = true;
        html = QStringLiteral(
            "<div class=\"er\">抱歉，您所访问的页面不存在，该页面可能已被删除、更名或暂时不可用。</div>");
        // A null ad text leaves the ad's element out; an empty one still writes it, so the page
        // has an element with that id.
        if (!mOptions.nativeAdsHtml.isNull())
            html += nativeAdBlock(mOptions.nativeAdsHtml);
        return section;
    }
    // The owner's post goes only into the first piece, and neither the blacklist nor the author
    // filter is applied to it.
    if (!mStarted && mOwner) {
        const QString userId = mOwner->rpUserID();
        // The id goes into the link only after passing isUserId(). Otherwise the name is shown
        // without a link and the id stays out of the markup.
        if (ReaderLinkHandler::isUserId(userId)) {
            html += QStringLiteral("<div class=\"lk\"><a class=\"author\" href=\"") + ReaderLinkHandler::author(userId)
                + QStringLiteral("\"> <span class=\"louzhu\">") + escape(mOwner->rpUserName())
                + QStringLiteral("</span></a>") + postTime(mOwner->rpDateString()) + QStringLiteral("</div>");
        } else {
            html += QStringLiteral("<div class=\"lk\"><span class=\"louzhu\">") + escape(mOwner->rpUserName())
                + QStringLiteral("</span>") + postTime(mOwner->rpDateString()) + QStringLiteral("</div>");
        }
        section.addBody(mOwner->mContentString());
        if (!mOptions.nativeAdsHtml.isNull())
            html += nativeAdBlock(mOptions.nativeAdsHtml);
        html += actionLine(mOwner->postID(), mOptions.canReply, mOptions.canReport);
    }
    // Set even when there is no owner, and before the floors: without it the next piece would
    // write the owner's post again.
    mStarted = true;

    // Whole floors until the piece holds `chars` characters.
    while (mNext < mFloors.size() && (section.size() == 0 || section.size() < chars)) {
        // mNext moves on before the checks, so a skipped floor is used up and doesn't come back in
        // the next piece. The size test in the loop lets an empty piece take a floor even with a
        // limit of 0, so a caller looping on hasNext() gets on.
        const BBSPostPtr &post = mFloors.at(mNext++);
        if (!post || !isShown(post))
            continue;
        const QString name = post->rpUserName();
        // A blacklisted floor leaves no trace in the page; countFiltered() has already counted it.
        if (mOptions.isBlacklisted && mOptions.isBlacklisted(name))
            continue;
        // Compares as isShown() does, so a floor kept by the author filter is also one that gets
        // the starter's colour.
        const bool isStarter = BBSModel::sameText(name, mOptions.posterName);
        const QString spanClass = isStarter ? QStringLiteral("louzhu") : QStringLiteral("author");
        const QString userId = post->rpUserID();
        if (ReaderLinkHandler::isUserId(userId)) {
            html += QStringLiteral("<div class=\"lk\"><a class=\"author\" href=\"") + ReaderLinkHandler::author(userId)
                + QStringLiteral("\"><span class=\"") + spanClass + QStringLiteral("\">") + escape(name)
                + QStringLiteral("</span></a>") + postTime(post->rpDateString()) + QStringLiteral("</div>");
        } else {
            html += QStringLiteral("<div class=\"lk\"><span class=\"") + spanClass + QStringLiteral("\">")
                + escape(name) + QStringLiteral("</span>") + postTime(post->rpDateString())
                + QStringLiteral("</div>");
        }
        section.addBody(post->mContentString());
        html += actionLine(post->postID(), mOptions.canReply, mOptions.canReport);
        // Runs on over all pieces and counts neither skipped floors nor the owner's post; the
        // notice at the end relies on that.
        ++mWritten;
    }
    // An open run isn't ended here even when its floors are used up, because append() may still
    // bring some.
    if (mNext >= mFloors.size() && !mOpen) {
        mEnded = true;
        // The notice needs an empty result over the whole run. With two floors by other readers
        // and the author filter on, both are skipped, mWritten stays 0 and the last piece carries
        // it; an owner's post or a single written floor prevents it.
        if (mOptions.onlyAuthor && !mOwner && mWritten == 0)
            html += QStringLiteral("<div style=\"text-align:center;\">该页无楼主文章</div><br/>");
    }
    return section;
}

// The tablet footer leaves out the back and last-page links. Both page numbers are printed as
// passed: the total is not raised to the current page as headerHtml() does it.
QString ThreadPageHtml::footerHtml(int currentPage, int totalPage, bool tablet)
{
    QString html;
    if (tablet) {
        html = QStringLiteral("<a class=\"linkbtn\" href=\"http://refresh\">刷新</a>&nbsp;&nbsp;&nbsp;&nbsp;"
                              "第%1页 | 共%2页&nbsp;&nbsp;&nbsp;&nbsp;<a class=\"linkbtn\" href=\"http://next\">下页</a>")
                   .arg(currentPage)
                   .arg(totalPage);
    } else {
        html = QStringLiteral("<a class=\"linkbtn\" href=\"http://back\">返回</a>&nbsp;&nbsp;&nbsp;&nbsp;"
                              "<a class=\"linkbtn\" href=\"http://refresh\">刷新</a>&nbsp;&nbsp;&nbsp;"
                              "第%1页 | 共%2页&nbsp;&nbsp;&nbsp;<a class=\"linkbtn\" href=\"http://next\">下页</a>"
                              "&nbsp;&nbsp;&nbsp;&nbsp;<a class=\"linkbtn\" href=\"http://last\">末页</a>")
                   .arg(currentPage)
                   .arg(totalPage);
    }
    html += longButton(ReaderLinkHandler::weborg(), QStringLiteral("查看原文"))
        + longButton(ReaderLinkHandler::kelp(), QStringLiteral("更多精彩"));
    html += tablet ? QStringLiteral("<div style=\"height:110px;\" />") : QStringLiteral("<div style=\"height:80px;\" />");
    return html;
}

// nativeAdBlock() does no escaping of its own, so the ad's texts are escaped here. Long ones are
// cut by the style rules, the title to one line and the description to two, not in the markup.
QString ThreadPageHtml::nativeAdHtml(const QString &title, const QString &description)
{
    return QStringLiteral("<a class=\"adc\" href=\"") + ReaderLinkHandler::clickads()
        + QStringLiteral("\"><div class = \"nad\"><div class=\"ads\">推广</div><div class=\"nadt\">") + escape(title)
        + QStringLiteral("</div><div class=\"nads\">") + escape(description) + QStringLiteral("</div></div></a>");
}

// The result includes its quotes, and a null text gives an empty literal. It is escaped for
// script, not for markup: it belongs in code handed to the engine, not in a script element's text.
QString ThreadPageHtml::jsStringLiteral(const QString &text)
{
    // JSON's escapes, written in one pass: a section of a page of a
    // thousand floors is megabytes long.
    QString literal;
    // Room for the two quotes and one escape in sixteen characters: 1600 characters reserve 1702.
    // Text with more escapes merely makes the string grow.
    literal.reserve(text.size() + text.size() / 16 + 2);
    literal += QLatin1Char('"');
    const QChar *run = text.constData();
    const QChar *const end = run + text.size();
    for (const QChar *p = run; p != end; ++p) {
        const char16_t c = p->unicode();
        // A plain character only lengthens the current run; nothing is copied until an escape or
        // the end is reached.
        if (c >= 0x20 && c != u'"' && c != u'\\' && c != 0x2028 && c != 0x2029)
            continue;
        // Copies the run up to the special character, then starts a new run behind it. For a"b the
        // first run is a, the quote is written with a backslash before it, and b is left for the
        // append after the loop.
        literal.append(run, p - run);
        run = p + 1;
        switch (c) {
        case u'"':
            literal += QLatin1String("\\\"");
            break;
        case u'\\':
            literal += QLatin1String("\\\\");
            break;
        case u'\n':
            literal += QLatin1String("\\n");
            break;
        case u'\r':
            literal += QLatin1String("\\r");
            break;
        case u'\t':
            literal += QLatin1String("\\t");
            break;
        case u'\b':
            literal += QLatin1String("\\b");
            break;
        case u'\f':
            literal += QLatin1String("\\f");
            break;
        default:
            // Other control characters, and the line and paragraph
            // separators, which older script engines take for line ends.
            literal += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
            break;
        }
    }
    // The tail after the last escape; a text without escapes is copied here in one go.
    literal.append(run, end - run);
    literal += QLatin1Char('"');
    return literal;
}

// The title goes in unescaped, so it must be fixed or already escaped text. The block isn't a
// link: the page's click handler opens its data-link, and only inside the footer element, so
// elsewhere the button would do nothing.
QString ThreadPageHtml::longButton(const QString &link, const QString &title)
{
    return QStringLiteral("<div class = \"longbtn\" data-link=\"") + escape(link) + QStringLiteral("\">") + title
        + QStringLiteral("</div>");
}

namespace {

// `function` is written into the script as it stands and must name a page function taking an
// element id, markup and an optional list of bodies. Two bodies a and b give a third argument
// ["a","b"].
QString sectionCall(const char *function, const QString &elementId, const ThreadPageHtml::Section &section)
{
    QString call = QString::fromLatin1(function) + QLatin1Char('(') + ThreadPageHtml::jsStringLiteral(elementId)
        + QLatin1Char(',') + ThreadPageHtml::jsStringLiteral(section.html);
    // Without bodies the third argument is left out, and the page script then skips the cleaning
    // step.
    if (!section.bodies.isEmpty()) {
        call += QStringLiteral(",[");
        for (qsizetype i = 0; i < section.bodies.size(); ++i) {
            if (i > 0)
                call += QLatin1Char(',');
            call += ThreadPageHtml::jsStringLiteral(section.bodies.at(i));
        }
        call += QLatin1Char(']');
    }
    return call + QStringLiteral(");");
}

} // namespace

// Replaces what the element holds. If the page has no element with this id, the call does nothing
// and reports nothing.
QString ThreadPageHtml::setSectionScript(const QString &elementId, const Section &section)
{
    return sectionCall("setSection", elementId, section);
}

// Keeps what the element holds and adds behind it. The body list belongs to the slots of this
// section alone, so earlier floors aren't touched.
QString ThreadPageHtml::appendSectionScript(const QString &elementId, const Section &section)
{
    return sectionCall("appendSection", elementId, section);
}

// Wraps only the markup: the slots keep their order, so the body list still fits. The heights
// summed here repeat those in kRules, and a change to one needs the same change in the other, or
// the scroll length is estimated wrongly.
ThreadPageHtml::Section ThreadPageHtml::laterPiece(Section piece)
{
    // A floor's stand-in height: its poster line (20 px), its body (300 px
    // and a 5 px margin) and its action line (24 px and a 10 px margin).
    constexpr qsizetype kFloorStandInPx = 359;
    // A piece without floors, such as one with only the closing notice, still gets the height of
    // one. Forty floors give 40 * 359 = 14360 px until the block is first laid out.
    const qsizetype floors = std::max<qsizetype>(1, piece.bodies.size());
    piece.html = QStringLiteral("<div class=\"more\" style=\"contain-intrinsic-size:auto %1px\">")
                     .arg(floors * kFloorStandInPx)
        + piece.html + QStringLiteral("</div>");
    return piece;
}

QString ThreadPageHtml::baseScript(const QString &address)
{
    return QStringLiteral("setBase(") + jsStringLiteral(address) + QStringLiteral(");");
}

// The colours are set on the element itself and so win over the body rules of the style sheet. The
// class is replaced, not added; it selects the night or day1 to day3 rules for the poster lines
// and long buttons.
QString ThreadPageHtml::themeScript(const QString &textColor, const QString &backgroundColor, const QString &bodyClass)
{
    return QStringLiteral("document.body.style.color = ") + jsStringLiteral(textColor)
        + QStringLiteral(";document.body.style.background = ") + jsStringLiteral(backgroundColor)
        + QStringLiteral(";document.body.className=") + jsStringLiteral(bodyClass) + QStringLiteral(";");
}

// Leaves the background and the body class as they are.
QString ThreadPageHtml::textColorScript(const QString &textColor)
{
    return QStringLiteral("document.body.style.color = ") + jsStringLiteral(textColor) + QStringLiteral(";");
}

// Post bodies follow, since their font is 100% of the body's. Parts with a pixel size of their
// own, such as names and times, keep it.
QString ThreadPageHtml::fontSizeScript(int px)
{
    return QStringLiteral("document.body.style.fontSize = \"%1px\";").arg(px);
}

// Widens only the left margin of the poster lines, which is 4 px plus this value: 20 gives 24 px.
// Until the script has run, the style rule falls back to 0.
QString ThreadPageHtml::sliderRoomScript(int px)
{
    return QStringLiteral("document.body.style.setProperty('--slider-room','%1px');").arg(px);
}

// An unknown type gives an empty script, which leaves the button as it is. On a page without the
// button the called function returns at once.
QString ThreadPageHtml::authorButtonScript(int fontType)
{
    switch (fontType) {
    case 0:
        return QStringLiteral("configureAuthorButton('10px','11px','12px');");
    case 1:
        return QStringLiteral("configureAuthorButton('12px','14px','12px');");
    case 2:
        return QStringLiteral("configureAuthorButton('14px','15px','13px');");
    default:
        return QString();
    }
}

// The point is relative to the visible part of the page, unlike the one for getImgScript(). With
// the page scrolled down by 500, a spot 100 below the top of the view is y = 100 here and y = 600
// there. The answer is an empty text when no link lies under the point.
QString ThreadPageHtml::getURLScript(int x, int y)
{
    return QStringLiteral("getURL(%1,%2);").arg(x).arg(y);
}

// The point counts from the top of the whole page, scrolled part included. Fixed notation keeps
// exponents out of the script. The answer is null when no picture holds the point; one exactly on
// a picture's edge is outside.
QString ThreadPageHtml::getImgScript(double x, double y)
{
    return QStringLiteral("getImg(%1,%2)").arg(x, 0, 'f', 6).arg(y, 0, 'f', 6);
}

// Keeps the order in which the pictures stand in the page. An answer that is neither a list nor
// the JSON text of an array, such as null from a failed script, gives an empty list.
QStringList ThreadPageHtml::parseImageArray(const QVariant &answer,
                                            const std::function<bool(const QString &)> &isEmotionPhoto)
{
    QVariantList values;
    // getImageArray() answers with JSON text; an answer that is already a list is taken without
    // parsing.
    if (answer.metaType().id() == QMetaType::QVariantList) {
        values = answer.toList();
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(answer.toString().toUtf8());
        if (!document.isArray())
            return {};
        values = document.array().toVariantList();
    }
    QStringList photos;
    QSet<QString> seen;
    for (const QVariant &value : std::as_const(values)) {
        if (value.metaType().id() != QMetaType::QString)
            continue;
        const QString address = value.toString();
        // Lets both http and https through and drops others, such as pictures embedded as data
        // addresses.
        if (!address.startsWith(QLatin1String("http")))
            continue;
        if (isEmotionPhoto && isEmotionPhoto(address))
            continue;
        // A picture used twice is listed at its first place only: a, b, a gives a, b. The set
        // serves just for the lookup, as it keeps no order itself.
        if (seen.contains(address))
            continue;
        seen.insert(address);
        photos.append(address);
    }
    return photos;
}

// An unknown type gets the size of type 1.
int ThreadPageHtml::fontSize(int fontType)
{
    switch (fontType) {
    case 0:
        return 15;
    case 1:
        return 17;
    case 2:
        return 20;
    default:
        return 17;
    }
}

// An unknown type gets 25, a fallback of its own, not the 24 of type 1 as the pairing with
// fontSize() might suggest.
int ThreadPageHtml::lineHeight(int fontType)
{
    switch (fontType) {
    case 0:
        return 20;
    case 1:
        return 24;
    case 2:
        return 30;
    default:
        return 25;
    }
}
