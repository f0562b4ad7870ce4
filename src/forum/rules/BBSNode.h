#pragma once

#include "foundation/IcuRegex.h"

#include <QString>
#include <QStringList>

#include <memory>

// One extraction rule, parsed from its text in the rule file.
//
// A rule text is a run of pieces "{{key:value}}" joined by "-|-", e.g.
//   {{scope:self}}-|-{{xpath://a[@class='title']}}-|-{{getscope:attr:href}}
// The keys are scope, xpath, getscope (kind:key), regex, capture, value
// (repeatable), match, default, format, option, okey and matchregex. A text
// with no hyphen at all is no rule. Pieces without braces or with an unknown
// key are ignored; a later piece replaces an earlier one of the same key
// (value pieces are collected instead); the value "nil" clears a field.
//
// An absent field is a null QString. Rules are immutable once parsed, and
// NodeFromPath() keeps each distinct text's rule (with its expressions
// compiled) for the life of the process, so a lookup costs one hash probe.
class BBSNode
{
public:
    // Patterns from the rule file are abandoned after this long.
    static constexpr int kRegexTimeLimitMs = 200;

    // The rule for a text, parsed once and shared; null when the text gives
    // no rule (null, or no hyphen in it).
    static std::shared_ptr<const BBSNode> NodeFromPath(const QString &text);
    // Trims blanks, then blanks and line breaks, at both ends.
    static QString FILERString(const QString &text);

    BBSNode() = default;

    QString scope() const { return mScope; }
    QString xpath() const { return mXpath; }
    QString getscope() const { return mGetscope; }
    QString key() const { return mKey; }
    QString regex() const { return mRegex; }
    QString capture() const { return mCapture; }
    QString value() const { return mValue; }
    QString matchregex() const { return mMatchregex; }
    QString match() const { return mMatch; }
    QString defaultValue() const { return mDefaultValue; }
    QString format() const { return mFormat; }
    QString option() const { return mOption; }
    // Two or more value pieces, in rule order; empty otherwise.
    QStringList values() const { return mValues; }
    QString okey() const { return mOkey; }

    bool isAttrScope() const;
    bool isTextScope() const;
    bool isAllTextScope() const;
    bool isHtmlScope() const;
    bool isListScope() const;
    // False only when match is "0".
    bool isNeedMatch() const;

    // The capture group number: capture's integer value, 1 when absent.
    int captureIndex() const;
    // The compiled regex / matchregex (time-limited); invalid when absent or
    // when the pattern doesn't compile, which counts as no match.
    const IcuRegex &compiledRegex() const { return mRegexCompiled; }
    const IcuRegex &compiledMatchRegex() const { return mMatchRegexCompiled; }

    // The option's arithmetic on a text of digits: the text's 32-bit value
    // combined with okey's ("+", "-", "*", "/", "%", or "++" / "--" without
    // operand), written in decimal. The text unchanged without an option,
    // with an unknown one, or with a two-operand option and no okey.
    // The arithmetic runs in 64 bits, so no result wraps. Division or
    // remainder by zero gives a null QString: the rule yields nothing and
    // falls back to its default.
    QString optionHandle(const QString &text) const;

    // The format with the text in place of its literal "%@" (the first one);
    // the text unchanged when there is no format or it holds no "%@". Nothing
    // else in the format is interpreted.
    QString applyFormat(const QString &text) const;

    // A text's integer value as the rule file means it: leading blanks, an
    // optional sign, then digits; 0 without digits; clamped to 32 bits.
    static int intValue(const QString &text);

    // For tests and tools: parses without the shared cache.
    static std::shared_ptr<BBSNode> parse(const QString &text);

private:
    QString mScope;
    QString mXpath;
    QString mGetscope;
    QString mKey;
    QString mRegex;
    QString mCapture;
    QString mValue;
    QString mMatchregex;
    QString mMatch;
    QString mDefaultValue;
    QString mFormat;
    QString mOption;
    QStringList mValues;
    QString mOkey;

    IcuRegex mRegexCompiled;
    IcuRegex mMatchRegexCompiled;
};
