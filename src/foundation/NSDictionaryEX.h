#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// Safe reading of parsed dictionaries (JSON answers, property lists,
// archives): no getter fails on a missing key, a JSON null or a value of the
// wrong kind. "Absent" below means the key is null or not in the dictionary;
// a JSON null is a QVariant holding std::nullptr_t (what QJsonValue gives).
//
// Scalar conversions follow the platform's rules for text: a text's integer
// is its leading decimal number after blanks and an optional sign (0 when
// there is none, clamped to the type's range); its boolean is true when,
// after blanks, a sign and leading zeros, it starts with Y, y, T, t or a digit
// 1-9. Lists, dictionaries, bytes and dates answer no scalar conversion and
// give the default.
namespace NSDictionaryEX {

bool isContainOfKey(const QVariantMap &dict, const QString &key);

// The value; an invalid QVariant when absent.
QVariant safe_objectForKey(const QVariantMap &dict, const QString &key);
// A null text when absent; a text as it stands; any other value (a JSON null
// included, as "<null>") as its description.
QString safe_stringObjectForKey(const QVariantMap &dict, const QString &key);
// The value, or a JSON null when absent.
QVariant private_safe_objectForKey(const QVariantMap &dict, const QString &key);

bool boolValueForKey(const QVariantMap &dict, const QString &key, bool defaultValue = false);
qint32 intValueForKey(const QVariantMap &dict, const QString &key, qint32 defaultValue = 0);
qint64 longLongValueForKey(const QVariantMap &dict, const QString &key, qint64 defaultValue = 0);
double doubleValueForKey(const QVariantMap &dict, const QString &key, double defaultValue = 0.0);
// The default when absent or null; a number's decimal text ("1"/"0" for a
// boolean); a text as it stands; the default for lists, dictionaries and
// other kinds.
QString stringValueForKey(const QVariantMap &dict, const QString &key,
                          const QString &defaultValue = QString());
// Whole seconds since 1970. Numbers beyond the 32-bit range and texts of
// exactly 13 characters are milliseconds; other numbers and texts of exactly
// 10 characters are seconds; other texts are read as
// "Tue Mar 04 10:20:30 +0800 2014" or "Tue, 04 Mar 2014 10:20:30 +0800"
// (the offset in the text is honoured). The default otherwise.
qint32 timeValueForKey(const QVariantMap &dict, const QString &key, qint32 defaultValue = 0);

// The value when it is a dictionary (a QVariantHash is taken too), else nothing.
std::optional<QVariantMap> dictionaryValueForKey(const QVariantMap &dict, const QString &key);
// The value when it is a list (a QStringList is taken too), else nothing.
std::optional<QVariantList> arrayValueForKey(const QVariantMap &dict, const QString &key);
std::optional<QVariantMap> dictionaryObjectForKey(const QVariantMap &dict, const QString &key,
                                                  const std::optional<QVariantMap> &defaultValue = std::nullopt);
std::optional<QVariantList> arrayObjectForKey(const QVariantMap &dict, const QString &key,
                                              const std::optional<QVariantList> &defaultValue = std::nullopt);

// The value of the first key (in the dictionary's key order) whose lowercase
// form equals the lowercase form of `key`; invalid when none does.
QVariant objectForNoCaseKey(const QVariantMap &dict, const QString &key);
bool isContainOfNoCaseKey(const QVariantMap &dict, const QString &key);

// XML property-list bytes; null when the dictionary is not a valid property
// list. data() also logs "Serialization failed!" when the writer fails.
QByteArray data(const QVariantMap &dict);
QByteArray propertyListSerializationData(const QVariantMap &dict);
// The dictionary read from property-list bytes of any format; nothing for
// null or unreadable bytes and for a root that is not a dictionary.
std::optional<QVariantMap> dictionaryFromSerializationData(const QByteArray &data);
std::optional<QVariantMap> dictionaryWithContentsOfData(const QByteArray &data);

// Keyed archives (platform::KeyedArchive) whose root is the dictionary.
QByteArray keyedArchiverData(const QVariantMap &dict);
std::optional<QVariantMap> dictionaryFromKeyedArchiverData(const QByteArray &data);
// Written atomically.
bool archiverToPath(const QVariantMap &dict, const QString &path);
std::optional<QVariantMap> dictionaryWithFromArchiverPath(const QString &path);

// Archive files named `name` under Documents (or Caches), in the sub-folder
// `folder` when it is not empty (created when missing, also when reading).
// An empty name is refused.
bool archiverToUserDocumentArchiverFileName(const QVariantMap &dict, const QString &name,
                                            const QString &folder = QString());
std::optional<QVariantMap> dictionaryWithFromUserDocumentArchiverFileName(const QString &name,
                                                                          const QString &folder = QString());
bool archiverToAppCacheArchiverFileName(const QVariantMap &dict, const QString &name,
                                        const QString &folder = QString());
std::optional<QVariantMap> dictionaryWithFromAppCacheArchiverFileName(const QString &name,
                                                                      const QString &folder = QString());

// Stores a repeated element's value without losing the earlier ones: under
// `key` when that is free, else under `key` followed by one more than the
// highest number already used ("temp", "temp1", "temp2", ...).
void setXMLWeatherValue(QVariantMap &dict, const QVariant &value, const QString &key);

// The platform's text-to-number readings, shared with the other helpers.
bool textBoolValue(const QString &text);
qint32 textIntValue(const QString &text);
qint64 textLongLongValue(const QString &text);
double textDoubleValue(const QString &text);

} // namespace NSDictionaryEX
