#pragma once

#include <QString>

// A rule record of the older rule scheme: where to start, what to select and
// read, and how to cut it. Kept for files written with that scheme; the
// rule centre reads rules as BBSNode.
class BBSPath
{
public:
    BBSPath();

    QString xpathScope() const { return mXpathScope; }
    void setXpathScope(const QString &value) { mXpathScope = value; }
    QString xpath() const { return mXpath; }
    void setXpath(const QString &value) { mXpath = value; }
    QString attrKey() const { return mAttrKey; }
    void setAttrKey(const QString &value) { mAttrKey = value; }
    QString regex() const { return mRegex; }
    void setRegex(const QString &value) { mRegex = value; }
    QString scope() const { return mScope; }
    void setScope(const QString &value) { mScope = value; }
    int capture() const { return mCapture; }
    void setCapture(int value) { mCapture = value; }

private:
    QString mXpathScope;
    QString mXpath;
    QString mAttrKey;
    QString mRegex;
    QString mScope;
    int mCapture;
};
