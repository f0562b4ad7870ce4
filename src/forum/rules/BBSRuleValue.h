#pragma once

#include "forum/html/HTMLNode.h"

#include <QList>
#include <QString>
#include <QStringList>

// What evaluating one extraction rule yields: nothing, a text, a list of
// nodes (a "list" rule), or a list of constant texts (a rule with several
// value pieces). An empty node list is a result, not nothing.
class BBSRuleValue
{
public:
    enum class Kind { Nothing, Text, Nodes, Texts };

    BBSRuleValue() = default;
    static BBSRuleValue fromText(const QString &text);
    static BBSRuleValue fromNodes(const QList<HTMLNode> &nodes);
    static BBSRuleValue fromTexts(const QStringList &texts);

    Kind kind() const { return mKind; }
    bool isNull() const { return mKind == Kind::Nothing; }
    explicit operator bool() const { return mKind != Kind::Nothing; }
    bool isText() const { return mKind == Kind::Text; }
    bool isNodes() const { return mKind == Kind::Nodes; }
    bool isTexts() const { return mKind == Kind::Texts; }
    bool isList() const { return mKind == Kind::Nodes || mKind == Kind::Texts; }

    // The text; null unless this is a text.
    QString text() const { return mKind == Kind::Text ? mText : QString(); }
    // The nodes; empty unless this is a node list.
    QList<HTMLNode> nodes() const { return mNodes; }
    // The constant texts; empty unless this is a text list.
    QStringList texts() const { return mTexts; }

private:
    Kind mKind = Kind::Nothing;
    QString mText;
    QList<HTMLNode> mNodes;
    QStringList mTexts;
};
