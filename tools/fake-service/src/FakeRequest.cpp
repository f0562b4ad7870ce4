/*
 * Turns the raw parts of a parsed HTTP request into what route handlers ask for: address, query
 * items, form fields, uploaded files and cookies. All parsing happens in the constructor, and the
 * lookups afterwards just search the resulting lists. Malformed pieces are skipped or cut parsing
 * short without an error, so a handler sees them as absent values. Where a name occurs more than
 * once, lookups return the first match.
 */
#include "FakeRequest.h"

#include "FakeCharset.h"

namespace {

QByteArray formDecode(QByteArray text)
{
    // Plus signs are replaced before percent-decoding so that an encoded plus survives: "a+b%2Bc"
    // becomes "a b+c".
    text.replace('+', ' ');
    return QByteArray::fromPercentEncoding(text);
}

QList<FakeRequest::Field> parseUrlEncoded(const QByteArray &text)
{
    QList<FakeRequest::Field> fields;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // A name without "=" is kept with an empty value, so "a=1&&b" gives a with "1" and b with
        // "", and the empty piece is dropped.
        if (equals < 0)
            fields.append({formDecode(pair), QByteArray("")});
        else
            fields.append({formDecode(pair.left(equals)), formDecode(pair.mid(equals + 1))});
    }
    return fields;
}

// The result points into the list passed in and is valid only as long as that list is unchanged.
// Names are compared with case.
const FakeRequest::Field *findField(const QList<FakeRequest::Field> &fields, const QByteArray &name)
{
    for (const FakeRequest::Field &field : fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

// The value of `name` in a header such as
// `form-data; name="a"; filename="b.jpg"`; null when absent.
QByteArray headerParameter(const QByteArray &header, const QByteArray &name)
{
    // Starts behind the first semicolon, which skips the leading type such as "form-data".
    qsizetype pos = header.indexOf(';');
    while (pos >= 0 && pos < header.size()) {
        ++pos;
        while (pos < header.size() && (header[pos] == ' ' || header[pos] == '\t'))
            ++pos;
        const qsizetype equals = header.indexOf('=', pos);
        if (equals < 0)
            return QByteArray();
        const QByteArray key = header.mid(pos, equals - pos).trimmed();
        QByteArray value;
        qsizetype end = equals + 1;
        if (end < header.size() && header[end] == '"') {
            // The quoted value is read character by character, so a semicolon inside it, as in
            // "a;b.jpg", does not end it, and a backslash makes the next character literal.
            ++end;
            while (end < header.size() && header[end] != '"') {
                if (header[end] == '\\' && end + 1 < header.size())
                    ++end;
                value.append(header[end]);
                ++end;
            }
            end = header.indexOf(';', end);
        } else {
            end = header.indexOf(';', end);
            value = header.mid(equals + 1, end < 0 ? -1 : end - equals - 1).trimmed();
        }
        // An empty quoted value leaves the array null, so it is turned into "" here; null is
        // reserved for a missing parameter, a difference parseMultipart relies on.
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
        pos = end;
    }
    return QByteArray();
}

} // namespace

FakeRequest::FakeRequest(const QByteArray &method, const QByteArray &target, const QByteArray &version,
                         const QList<Header> &headers, const QByteArray &body, quint64 connectionId)
    : mMethod(method), mTarget(target), mVersion(version), mHeaders(headers), mBody(body),
      mConnectionId(connectionId)
{
    // Both parse methods look up headers, so mHeaders must already be set, as the initializer list
    // ensures.
    parseTarget();
    parseBody();
    for (const Header &h : mHeaders) {
        if (h.first.compare("cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &pair : h.second.split(';')) {
            const QByteArray trimmed = pair.trimmed();
            if (trimmed.isEmpty())
                continue;
            // Splits at the first "=" and leaves later ones in the value: "user=w=reader&id=7" is
            // the cookie user with the value "w=reader&id=7". A piece without "=" becomes a value
            // with no name.
            const qsizetype equals = trimmed.indexOf('=');
            if (equals < 0)
                mCookies.append(QNetworkCookie(QByteArray(), trimmed));
            else
                mCookies.append(QNetworkCookie(trimmed.left(equals), trimmed.mid(equals + 1)));
        }
    }
}

void FakeRequest::parseTarget()
{
    QByteArray hostPart;
    QByteArray rest;
    const qsizetype scheme = mTarget.indexOf("://");
    if (scheme > 0 && !mTarget.startsWith('/')) {
        mAbsoluteForm = true;
        const qsizetype slash = mTarget.indexOf('/', scheme + 3);
        const qsizetype question = mTarget.indexOf('?', scheme + 3);
        qsizetype authorityEnd = slash;
        if (question >= 0 && (slash < 0 || question < slash))
            authorityEnd = question;
        hostPart = mTarget.mid(scheme + 3, authorityEnd < 0 ? -1 : authorityEnd - scheme - 3);
        rest = authorityEnd < 0 ? QByteArray() : mTarget.mid(authorityEnd);
        mUrl = QUrl::fromEncoded(mTarget.left(scheme + 3) + hostPart + "/");
    } else if (mMethod == "CONNECT") {
        // A CONNECT target is host and port alone, so rest stays empty and the path ends up as
        // "/".
        hostPart = mTarget;
        mUrl = QUrl::fromEncoded("https://" + hostPart + "/");
    } else {
        hostPart = header("host").trimmed();
        rest = mTarget;
        if (!hostPart.isEmpty())
            mUrl = QUrl::fromEncoded("http://" + hostPart + "/");
    }

    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype question = rest.indexOf('?');
    mPath = question < 0 ? rest : rest.left(question);
    if (question >= 0)
        mQuery = rest.mid(question + 1);
    if (mPath.isEmpty())
        mPath = "/";
    // Without a usable host the URL is reset to an empty one, while path and query items still
    // work. mPath and mQuery keep the percent-encoding they arrived with.
    if (mUrl.isValid() && !mUrl.host().isEmpty()) {
        mUrl.setPath(QString::fromLatin1(mPath), QUrl::TolerantMode);
        if (question >= 0)
            mUrl.setQuery(QString::fromLatin1(mQuery), QUrl::TolerantMode);
    } else {
        mUrl = QUrl();
    }
    mQueryItems = parseUrlEncoded(mQuery);
}

void FakeRequest::parseBody()
{
    const QByteArray type = header("content-type");
    const qsizetype semicolon = type.indexOf(';');
    const QByteArray mime = (semicolon < 0 ? type : type.left(semicolon)).trimmed().toLower();
    if (mime == "application/x-www-form-urlencoded") {
        mFormFields = parseUrlEncoded(mBody);
    } else if (mime == "multipart/form-data") {
        const QByteArray boundary = headerParameter(type, "boundary");
        if (!boundary.isEmpty())
            parseMultipart(boundary);
    }
}

void FakeRequest::parseMultipart(const QByteArray &boundary)
{
    // Parts are stored as they are completed, so a body that breaks off keeps the parts before the
    // break and drops the unfinished one.
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = mBody.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (mBody.mid(pos, 2) == "--")
            return; // closing delimiter
        const qsizetype headersStart = mBody.indexOf("\r\n", pos);
        if (headersStart < 0)
            return;
        // The search begins at the line break that ends the delimiter line, so a part without
        // headers is found too; the header length would then be -2, which qMax raises to 0.
        const qsizetype headersEnd = mBody.indexOf("\r\n\r\n", headersStart);
        if (headersEnd < 0)
            return;
        // The line break before the next delimiter belongs to the delimiter, so it is not part of
        // the data.
        const qsizetype next = mBody.indexOf(QByteArray("\r\n" + delimiter), headersEnd + 4);
        if (next < 0)
            return;

        QByteArray disposition;
        QByteArray contentType;
        const QByteArray headerBlock =
            mBody.mid(headersStart + 2, qMax<qsizetype>(0, headersEnd - headersStart - 2));
        for (const QByteArray &line : headerBlock.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            if (name.compare("content-disposition", Qt::CaseInsensitive) == 0)
                disposition = line.mid(colon + 1).trimmed();
            else if (name.compare("content-type", Qt::CaseInsensitive) == 0)
                contentType = line.mid(colon + 1).trimmed();
        }
        const QByteArray data = mBody.mid(headersEnd + 4, next - headersEnd - 4);
        const QByteArray name = headerParameter(disposition, "name");
        const QByteArray fileName = headerParameter(disposition, "filename");
        // Presence of the filename parameter decides, not its content: filename="" still makes a
        // file, as browsers send for an empty file input.
        if (fileName.isNull())
            mFormFields.append({name, data});
        else
            mFiles.append({name, fileName, contentType, data});
        // Skips the line break so that pos is on the next delimiter, where the loop expects it.
        pos = next + 2;
    }
}

bool FakeRequest::hasQueryItem(const QByteArray &name) const
{
    return findField(mQueryItems, name) != nullptr;
}

QString FakeRequest::queryValue(const QByteArray &name, const char *charset) const
{
    const Field *field = findField(mQueryItems, name);
    // A missing item gives a null string. The charset is applied after percent-decoding, to the
    // raw bytes.
    return field ? FakeCharset::decode(field->value, charset) : QString();
}

QByteArray FakeRequest::header(const QByteArray &name) const
{
    for (const Header &h : mHeaders) {
        // A header sent without a value returns "", so isNull() on the result means that it was
        // not sent.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second.isNull() ? QByteArray("") : h.second;
    }
    return QByteArray();
}

bool FakeRequest::hasFormField(const QByteArray &name) const
{
    return findField(mFormFields, name) != nullptr;
}

QString FakeRequest::formValue(const QByteArray &name, const char *charset) const
{
    const Field *field = findField(mFormFields, name);
    return field ? FakeCharset::decode(field->value, charset) : QString();
}

std::optional<FakeRequest::File> FakeRequest::file(const QByteArray &name) const
{
    // Searches by the form field's name, not by the uploaded file's name, and returns a copy.
    for (const File &f : mFiles) {
        if (f.name == name)
            return f;
    }
    return std::nullopt;
}

QByteArray FakeRequest::cookie(const QByteArray &name) const
{
    for (const QNetworkCookie &c : mCookies) {
        // Unlike header names, cookie names are compared with case. As with header(), null means
        // absent and "" means sent empty.
        if (c.name() == name)
            return c.value().isNull() ? QByteArray("") : c.value();
    }
    return QByteArray();
}
