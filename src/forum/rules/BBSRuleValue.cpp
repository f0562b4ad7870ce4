/*
 * Builds each result by setting the kind together with the one field that belongs to it.
 */
#include "forum/rules/BBSRuleValue.h"

BBSRuleValue BBSRuleValue::fromText(const QString &text)
{
    BBSRuleValue value;
    // Null stays Nothing, while an empty text that isn't null counts as a result.
    if (text.isNull())
        return value;
    value.mKind = Kind::Text;
    value.mText = text;
    return value;
}

BBSRuleValue BBSRuleValue::fromNodes(const QList<HTMLNode> &nodes)
{
    BBSRuleValue value;
    value.mKind = Kind::Nodes;
    value.mNodes = nodes;
    return value;
}

BBSRuleValue BBSRuleValue::fromTexts(const QStringList &texts)
{
    BBSRuleValue value;
    value.mKind = Kind::Texts;
    value.mTexts = texts;
    return value;
}
