#pragma once

#include "forum/parsers/BBSTopicParser.h"

// The service's front (focus) page: a two-column page of teasers, of which
// only links to forum threads are kept, left column first.
class dravikNewFocusTopicParser : public BBSTopicParser
{
public:
    dravikNewFocusTopicParser();
    ~dravikNewFocusTopicParser() override;

    // The teasers that link to forum threads; nothing when the page has no
    // body.
    std::optional<QList<BBSItemPtr>> getAllItems() override;

    // The items made from the paragraph links inside the element with the
    // given id below the node, titled by the link text (3 to 1023
    // characters), with the name as otherDes.
    QList<BBSItemPtr> getList(const HTMLNode &node, const QString &divId, const QString &name) const;

    // Whether a joined address is a forum thread: http(s) on exactly the
    // forum host, with a path that starts with "/post".
    static bool isForumPost(const QString &address);

private:
    void appendLinks(QList<BBSItemPtr> &items, const HTMLNode &below, const QString &xpath, const QString &section,
                     bool titleFromAttribute) const;
};
