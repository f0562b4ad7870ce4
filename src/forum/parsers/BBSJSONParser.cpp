#include "forum/parsers/BBSJSONParser.h"

#include "foundation/Utility.h"
#include "foundation/VTCharsetConvert.h"

BBSJSONParser::BBSJSONParser() = default;
BBSJSONParser::~BBSJSONParser() = default;

bool BBSJSONParser::loadGBKData(QByteArray data)
{
    if (data.isNull())
        return false;
    const QString text = VTCharsetConvert::stringFromJSONData(data);
    if (text.isNull())
        return false;
    return initWithTempJSString(text);
}

bool BBSJSONParser::loadHTMLData(const QByteArray &data)
{
    if (data.isNull())
        return false;
    const QString text = VTCharsetConvert::stringFromUTF8Data(data);
    if (text.isNull())
        return false;
    return initWithTempJSString(text);
}

bool BBSJSONParser::loadHTMLString(const QString &text)
{
    return initWithTempJSString(text);
}

bool BBSJSONParser::htmlReadly() const
{
    return mJsonObj.isValid();
}

QString BBSJSONParser::filterSourceString(const QString &text)
{
    return text;
}

QVariant BBSJSONParser::ParserJSONString(const QString &text)
{
    return Utility::ParserJSONString(text);
}

bool BBSJSONParser::initWithTempJSString(const QString &text)
{
    if (text.isNull())
        return false;
    const QVariant value = ParserJSONString(filterSourceString(text));
    const int type = value.metaType().id();
    // Only a dictionary or a list is an answer.
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList && type != QMetaType::QVariantHash)
        return false;
    mJsonObj = value;
    return true;
}
