#pragma once

#include <QString>

// The behaviour trace that the forum's posting interface expects with a new
// thread or a reply ("params.action"): seven comma-separated fields, the
// first embedding a 13-digit time stamp, the others fixed. The fixed text is
// the setting "ActionTraceTemplate" (its "%@" stands for the time stamp),
// with a built-in default.
//
// The thread parser makes the trace when it reads a page; the posting
// requests sign it with the texts they send.
class dravikActionTrace
{
public:
    dravikActionTrace() = delete;

    static constexpr const char *kSettingsKey = "ActionTraceTemplate";
    static QString defaultTemplate();
    // The setting when it holds a usable template, else the default.
    static QString templateText();

    // The trace for a time stamp, after templateText() or the given
    // template.
    static QString make(const QString &timeStamp);
    static QString make(const QString &timeStamp, const QString &form);
    // Its first comma-separated field.
    static QString firstField(const QString &trace);

    // A new thread's value: trace | MD5(content + first) | MD5(typed + first)
    // | user agent.
    static QString composeValue(const QString &trace, const QString &content, const QString &typedText,
                                const QString &userAgent);
    // A reply's value: trace | MD5(trace + first) | MD5(typed + first) | user
    // agent | "v2".
    static QString replyValue(const QString &trace, const QString &typedText, const QString &userAgent);
};
