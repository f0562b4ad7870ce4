/*
 * Builds the HTML of a forum thread page from plain structs, for a fake route to serve to the
 * reader. A test fills a ThreadPage, pageHtml writes the head, the page bar and the floors from it
 * through itemHtml, and path gives both the route to register and the links of the page bar. Texts
 * go into the markup unescaped, so a body can carry raw HTML, while titles and names must come
 * already escaped and free of place markers such as %1.
 */
#pragma once

// Thread pages in the forum's desktop layout, for the reader's tests.

#include <QList>
#include <QString>
#include <optional>

namespace readertest {

struct Floor
{
    QString name;
    QString uid;
    // May be empty: itemHtml then writes 2024-05-01 12:00:00 for the floor.
    QString date;
    QString body; // HTML
};

struct ThreadPage
{
    QString board = QStringLiteral("free");
    int threadId = 7001;
    int page = 1;
    int total = 1;
    // HTML of the title (escape "<" and "&" as the service does).
    QString titleHtml = QStringLiteral("测试帖子");
    quint64 clicks = 1200;
    quint64 replies = 30;
    // The starter's floor, on page 1.
    std::optional<Floor> owner;
    QList<Floor> floors;
};

inline QString address(const QString &board, int threadId, int page)
{
    return QStringLiteral("http://bbs.dravik.example/post-%1-%2-%3.shtml").arg(board).arg(threadId).arg(page);
}

inline QString path(const QString &board, int threadId, int page)
{
    return QStringLiteral("/post-%1-%2-%3.shtml").arg(board).arg(threadId).arg(page);
}

// Takes the floor by value, since it fills in an empty date. The starter's floor gets no atl-head
// line, because the head of the page already names him and his time.
inline QString itemHtml(Floor floor, bool starter, int replyId)
{
    if (floor.date.isEmpty())
        floor.date = QStringLiteral("2024-05-01 12:00:00");
    QString html = QStringLiteral("<div class=\"atl-item\" _host=\"%1\" js_username=\"%2\" js_restime=\"%3\" "
                                  "replyid=\"%4\">")
                       .arg(floor.uid, floor.name, floor.date)
                       .arg(replyId);
    if (!starter) {
        html += QStringLiteral("<div class=\"atl-head\"><div class=\"atl-info\"><span>作者：<a "
                               "href=\"http://www.dravik.example/u/%1\" target=\"_blank\" uid=\"%1\" uname=\"%2\">%2</a>"
                               "</span>\n<span>时间：%3</span></div></div>")
                    .arg(floor.uid, floor.name, floor.date);
    }
    // The body is joined on rather than passed to arg, so a percent sign in it, as in an escaped
    // address, stays as it is.
    html += QStringLiteral("<div class=\"atl-content\"><div class=\"atl-con-bd clearfix\"><div class=\"bbs-content\">")
        + floor.body + QStringLiteral("</div></div></div></div>\n");
    return html;
}

inline QString pageHtml(const ThreadPage &p)
{
    const Floor starter = p.owner.value_or(Floor{QStringLiteral("楼主甲"), QStringLiteral("900"),
                                                 QStringLiteral("2024-05-01 08:00:00"), QString()});
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta http-equiv=\"Content-Type\" "
                                  "content=\"text/html; charset=gbk\"><title>%1_岫原论坛</title></head><body>"
                                  "<div id=\"main\"><div id=\"post_head\" class=\"atl-head\">"
                                  "<h1 class=\"atl-title\"><span class=\"s_title\"><span>%1</span></span></h1>"
                                  "<div class=\"atl-menu clearfix js-bbs-act\" js_blockid=\"%2\" js_postid=\"%3\" "
                                  "_host=\"%4\" js_activityusername=\"%5\" js_posttime=\"%6\" js_appid=\"bbs\">"
                                  "<div class=\"atl-info\">"
                                  "<span>楼主：<a href=\"http://www.dravik.example/u/%4\" uid=\"%4\" uname=\"%5\">%5</a>"
                                  "</span>\n<span>时间：%6</span>\n<span>点击：%7</span>\n<span>回复：%8</span></div></div>")
                       .arg(p.titleHtml, p.board)
                       .arg(p.threadId)
                       .arg(starter.uid, starter.name, starter.date)
                       .arg(p.clicks)
                       .arg(p.replies);
    html += QStringLiteral("<div class=\"atl-pages\"><form action=\"\" method=\"get\" "
                           "onsubmit=\"return goPage(this,'%1',%2,%3);\">")
                .arg(p.board)
                .arg(p.threadId)
                .arg(p.total);
    // For page 1 of 2 this gives a bold 1 and a link to /post-free-7001-2.shtml.
    for (int i = 1; i <= p.total; ++i) {
        if (i == p.page)
            html += QStringLiteral("<strong>%1</strong>").arg(i);
        else
            html += QStringLiteral("<a href=\"%1\">%2</a>").arg(path(p.board, p.threadId, i)).arg(i);
    }
    html += QStringLiteral("</form></div></div><div class=\"atl-main\">\n");
    // The starter's floor has replyid 0, the replies count from 1.
    int replyId = 1;
    if (p.owner)
        html += itemHtml(*p.owner, true, 0);
    for (const Floor &floor : p.floors)
        html += itemHtml(floor, false, replyId++);
    html += QStringLiteral("</div></div></body></html>");
    return html;
}

// A plain floor.
inline Floor floor(int n, const QString &name = QStringLiteral("路人乙"), const QString &uid = QStringLiteral("901"))
{
    // The minute is n % 60 in two digits: floor 7 is dated 09:07:00, floor 60 again 09:00:00.
    return Floor{name, uid, QStringLiteral("2024-05-01 09:%1:00").arg(n % 60, 2, 10, QLatin1Char('0')),
                 QStringLiteral("第%1楼的回复。").arg(n)};
}

} // namespace readertest
