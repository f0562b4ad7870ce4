#pragma once

#include "forum/parsers/BBSContentParser.h"

#include <QString>
#include <QStringList>

#include <unordered_set>

class BBSParserCenter;

// The forum's thread-page parser. Each field is looked for first through the
// extraction rules under "/content" and, when they give nothing, through
// built-in expressions that follow the service's page layout. Post bodies
// are cleaned once, in the parser's own document, before they are stored:
// embedded frames, a style block and the link to the mobile site go,
// pictures and videos are rewritten for the reader, and scripts, plug-in
// objects, event handlers and script addresses are dropped (the reader's page
// has a bridge to the application's actions).
//
// Callers set the page address, then ask getLinkInfo(), getAllPost(),
// getPostsTitleAndPostsReplyInfo() and getOwner(); a reply asks getReplyURL()
// and getReplyParams() of the same parser.
class dravikContentParser : public BBSContentParser
{
public:
    dravikContentParser();
    ~dravikContentParser() override;

    BBSPostPtr getOwner() override;
    void setOwner(const BBSPostPtr &owner) { mOwner = owner; }
    // Also finds the thread starter and makes the action trace.
    std::optional<QList<BBSPostPtr>> getAllPost() override;
    std::optional<QList<BBSPostPtr>> getAllPostAhead(qsizetype run, const FloorsAhead &ahead) override;
    std::optional<QList<BBSPostPtr>> getAllPostFromNewVersion(const HTMLNode &body, qsizetype run = 0,
                                                              const FloorsAhead &ahead = {});
    QString getPostsTitleAndPostsReplyInfo(quint64 *views, quint64 *replies) override;
    // A dravikBBSLink.
    BBSLinkPtr getLinkInfo() override;
    // The forum host's "/api?method=bbs.ice.reply".
    QString getReplyURL() override;
    std::optional<QMap<QString, QString>> getReplyParams() override;
    // A thread page on the forum host (scheme and host compared exactly).
    bool isInnerItem(const QString &address) override;
    // Keeps the thread's reply fields of the page head.
    void releaseDocument() override;

    // Cleans a post body in place (once per node).
    void postContentXMLFilter(const HTMLNode &node);
    // The pictures of this site's pages carry their address in "original".
    QStringList imgAttributes() const override;
    // Also the action trace's template and the rule centre.
    void takeSettings() override;

    // The action trace made for this page; null before getAllPost().
    QString retAction() const { return mRetAction; }
    // Whole seconds since 1970 followed by random3Text().
    static QString datetime13();
    // Three digits, 000 to 898.
    static QString random3Text();
    static QString filtContentString(const QString &text);

    // The rule centre asked (the shared one unless set).
    BBSParserCenter *parserCenter() const;
    void setParserCenter(BBSParserCenter *center) { mCenter = center; }

    // Drops scripts, plug-in objects, event-handler attributes and script
    // addresses below the node; the tap-to-load links the picture rewriting
    // makes keep their handler.
    static void removeActiveContent(const HTMLNode &node);

private:
    // The reply fields the page head's menu carries.
    QMap<QString, QString> menuFields() const;

    BBSPostPtr mOwner;
    // The menu's fields, kept when the document goes.
    std::optional<QMap<QString, QString>> mMenuFields;
    QString mRetAction;
    // The trace's template when taken ahead (null: read when needed).
    QString mActionTemplate;
    BBSParserCenter *mCenter = nullptr;
    std::unordered_set<const void *> mCleaned;
};
