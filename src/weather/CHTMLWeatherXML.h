#pragma once

#include "forum/html/HTMLParser.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Reads a city's forecast web page into the city-page dictionary: "cityid",
// "DataReleaseTime", "today", "week", "CityName", "今天日出日落",
// "明天日出日落", "Table_0".."Table_n" (one 11-entry list per forecast day)
// and "dayLiveing" (the life indexes). Keys whose nodes are missing are left
// out; a page without a body leaves "cityid" alone.
class CHTMLWeatherXML
{
public:
    CHTMLWeatherXML(const QString &cityId, const QByteArray &html);

    bool htmlReadly() const { return mReady; }
    // Fills the dictionary; nothing when no page was loaded.
    void startParser();
    QVariantMap parserResult() const { return mResult; }
    QVariantMap parserCMResult() const { return mResult; }

    // The life-index list of the "aboutZS" node, and one entry of it (an
    // empty map when the entry has no name).
    static QVariantList parserIndexTop(const HTMLNode &about);
    static QVariantMap parserIndexdlNode(const HTMLNode &item);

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

    HTMLParser mParser;
    bool mReady = false;
    QVariantMap mResult;
    QString mWeek; // the page's week-day text of today
};
