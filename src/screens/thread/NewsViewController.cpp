/*
 * Fills the thread page's sections with one article: the header comes from headerHtml, section 1
 * takes the body and section 2 the footer. The static builders work only from their arguments,
 * while the overrides take the data from the base class or the caller and pass on the result.
 */
#include "screens/thread/NewsViewController.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSPost.h"
#include "screens/thread/ReaderLinkHandler.h"
#include "screens/thread/ThreadPageHtml.h"

NewsViewController::NewsViewController(QObject *parent) : ThreadViewController(parent) {}

NewsViewController::~NewsViewController() = default;

QString NewsViewController::articleHeaderHtml(const QString &title, const QString &source, const QString &time)
{
    // Title, source and time are plain text and are escaped before they enter the markup. If
    // either source or time is empty the whole second line is left out, so no label stands without
    // its value.
    QString html = QStringLiteral("<div class=\"header\">%1</div>").arg(ThreadPageHtml::escape(title));
    if (source.isEmpty() || time.isEmpty())
        return html;
    html += QStringLiteral("<div style=\"text-align:left;padding-left:5px;\">");
    html += QStringLiteral("<span class=\"tp\">来源：</span><span class=\"tb\">%1</span>&nbsp;&nbsp;"
                           "<span class=\"tp\">时间：</span><span class=\"tb\">%2</span>")
                .arg(ThreadPageHtml::escape(source), ThreadPageHtml::escape(time));
    html += QStringLiteral("</div>");
    return html;
}

ThreadPageHtml::Section NewsViewController::articleBodyHtml(const BBSPostPtr &article)
{
    ThreadPageHtml::Section section;
    // A null article gives an empty section, which still replaces what section 1 held.
    if (article)
        section.addBody(article->mContentString());
    return section;
}

QString NewsViewController::articleFooterHtml(bool tablet)
{
    return ThreadPageHtml::longButton(ReaderLinkHandler::weborg(), QStringLiteral("查看原文"))
        + (tablet ? QStringLiteral("<div style=\"height:110px;\" />") : QStringLiteral("<div style=\"height:80px;\" />"));
}

QString NewsViewController::headerHtml(const QString &title, quint64, quint64, quint64, quint64, bool, bool)
{
    const BBSItemPtr item = mBBSItem();
    // The item's author serves as the article's source. Without an item both strings are empty and
    // the header is the title alone.
    return articleHeaderHtml(title, item ? item->author() : QString(), item ? item->postDateString() : QString());
}

void NewsViewController::updatePostSection(const QString &, const BBSPostPtr &owner,
                                           const std::optional<QList<BBSPostPtr>> &, bool)
{
    updateSection(1, articleBodyHtml(owner));
}

void NewsViewController::updateFooterSection(int, int)
{
    updateSection(2, articleFooterHtml(isTabletLayout()));
}

int NewsViewController::handleToolEx(ThreadToolBar *panel, int option)
{
    // Options 3 to 9 behave as on the thread screen; others, such as 2 or 10, stop here with 0 and
    // do not reach the base class.
    if (option >= 3 && option <= 9)
        return ThreadViewController::handleToolEx(panel, option);
    return 0;
}
