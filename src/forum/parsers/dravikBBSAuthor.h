#pragma once

#include "forum/model/BBSAuthor.h"

// The forum's poster: which user-centre tabs a poster has, the address each
// tab requests and the parser class that reads its answer, and where the
// poster's avatar lives.
//
// Thread tabs: the logged-in reader has seven ("我的收藏" first), anyone
// else the six article and reply lists. Message tabs exist only for the
// logged-in reader. The poster's id is percent-escaped wherever it goes into
// an address.
class dravikBBSAuthor : public BBSAuthor
{
    Q_OBJECT

public:
    dravikBBSAuthor();
    ~dravikBBSAuthor() override;

    // "http://<avatar host>/logo/<id>"; null without an id.
    QString author_face() const override;

    QStringList getThreadChannel() const override;
    // Null for a tab outside the list, and for the article and reply lists of
    // a poster without an id.
    QString getThreadRequest(qint32 index) const override;
    QString getThreadParserClass(qint32 index) const override;
    QStringList getMessageChannel() const override;
    QString getMessageRequest(qint32 index) const override;
    QString getMessageParserClass(qint32 index) const override;
};
