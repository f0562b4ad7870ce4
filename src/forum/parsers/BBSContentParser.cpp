/*
 * Supplies neutral answers, null, nullopt or false, so that a subclass overrides just what its
 * site's pages offer. getAllPostAhead() falls back on the virtual getAllPost(), so an override of
 * that one method serves both calls. The one change of state is in releaseDocument(), which acts
 * on the document kept by the base class.
 */
#include "forum/parsers/BBSContentParser.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"

BBSContentParser::BBSContentParser() = default;
BBSContentParser::~BBSContentParser() = default;

BBSPostPtr BBSContentParser::getOwner()
{
    return {};
}

std::optional<QList<BBSPostPtr>> BBSContentParser::getAllPost()
{
    return std::nullopt;
}

std::optional<QList<BBSPostPtr>> BBSContentParser::getAllPostAhead(qsizetype run, const FloorsAhead &ahead)
{
    Q_UNUSED(run);
    Q_UNUSED(ahead);
    return getAllPost();
}

BBSLinkPtr BBSContentParser::getLinkInfo()
{
    return {};
}

QString BBSContentParser::getReplyURL()
{
    return QString();
}

std::optional<QMap<QString, QString>> BBSContentParser::getReplyParams()
{
    return std::nullopt;
}

QString BBSContentParser::getPostsTitleAndPostsReplyInfo(quint64 *views, quint64 *replies)
{
    Q_UNUSED(views);
    Q_UNUSED(replies);
    return QString();
}

void BBSContentParser::releaseDocument()
{
    // Goes through the locked setter, so a reader on another thread gets either the old parser or
    // the empty one.
    setMHTMLParser(HTMLParser());
}

bool BBSContentParser::isInnerItem(const QString &address)
{
    Q_UNUSED(address);
    return false;
}
