#pragma once

#include "forum/html/HTMLParser.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Reads a city's forecast web page into the city-page dictionary: "cityid",
// "DataReleaseTime", "today", "week", "CityName", "今天日出日落",
// "明天日出日落", "Table_0".."Table_n" (one 11-entry list per forecast day)
// and "dayLiveing" (the life indexes). Keys whose nodes are missing are left
// out; a page without a body leaves "cityid" alone.
//
// A page is read on the thread pool: what it needs of the settings and the
// clock comes in a Context taken on the interface thread.
class CHTMLWeatherXML
{
public:
    struct Context
    {
        // Life-index pictures are addressed on it.
        QString weatherHost;
        // Its year stands in when the page names none.
        QDateTime now;

        // The weather host and the time, as they are now.
        static Context current();
    };

    CHTMLWeatherXML(const QString &cityId, const QByteArray &html, const Context &context);

    bool htmlReadly() const { return mReady; }
    // Fills the dictionary; nothing when no page was loaded.
    void startParser();
    QVariantMap parserResult() const { return mResult; }
    QVariantMap parserCMResult() const { return mResult; }

    // The life-index list of the "aboutZS" node, and one entry of it (an
    // empty map when the entry has no name).
    static QVariantList parserIndexTop(const HTMLNode &about, const QString &weatherHost);
    static QVariantMap parserIndexdlNode(const HTMLNode &item, const QString &weatherHost);

    // Daytime and night-time states of a forecast title ("多云转晴").
    struct States
    {
        QString day;
        QString night;
    };
    static States statesFromTitle(const QString &title);

private:
    void parseHeader(const HTMLNode &body);
    void parseSun(const HTMLNode &body);
    void parseDays(const HTMLNode &body);

    Context mContext;
    HTMLParser mParser;
    bool mReady = false;
    QVariantMap mResult;
    QString mWeek; // the page's week-day text of today
};
