#pragma once

#include "forum/parsers/BBSHtmlParser.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

// A parser of a JSON answer: the value is read once and kept
// (jsonResultObject()). The factories of BBSHtmlParser work on it too:
// initWithGBKData<BBSJSONParser>(bytes) decodes the bytes in the Chinese
// charsets (EUC-CN is not tried) and answers nullptr when nothing decodes or
// the text is not JSON.
class BBSJSONParser : public BBSHtmlParser
{
public:
    BBSJSONParser();
    ~BBSJSONParser() override;

    template <class P = BBSJSONParser>
    static std::unique_ptr<P> initWithGBKJSONData(const QByteArray &data, const QString &pageUrl = QString())
    {
        return BBSHtmlParser::initWithGBKData<P>(data, pageUrl);
    }
    // UTF-8 only.
    template <class P = BBSJSONParser>
    static std::unique_ptr<P> initWithJSONData(const QByteArray &data, const QString &pageUrl = QString())
    {
        return BBSHtmlParser::initWithHTMLData<P>(data, pageUrl);
    }
    template <class P = BBSJSONParser>
    static std::unique_ptr<P> initWithJSONString(const QString &text, const QString &pageUrl = QString())
    {
        return BBSHtmlParser::initWithHTMLString<P>(text, pageUrl);
    }

    bool loadGBKData(QByteArray data) override;
    bool loadHTMLData(const QByteArray &data) override;
    bool loadHTMLString(const QString &text) override;

    // Whether there is a JSON value.
    bool htmlReadly() const override;
    // The parsed dictionary or list; invalid when there is none.
    QVariant jsonResultObject() const { return mJsonObj; }

    // The parsed JSON value of a text, or an invalid QVariant (the error is
    // logged).
    static QVariant ParserJSONString(const QString &text);

protected:
    // Runs on the text before it is parsed; returns it unchanged here.
    virtual QString filterSourceString(const QString &text);
    // Parses the text and keeps its value; false when there is none.
    bool initWithTempJSString(const QString &text);

private:
    QVariant mJsonObj;
};
