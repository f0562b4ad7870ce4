#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QNetworkCookie>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

// One request as the fake service received it, kept in its log and given to
// route handlers. Everything is kept as the client sent it (bytes, not
// decoded text), since the client encodes forms and queries in GBK as often
// as in UTF-8; the *Value() accessors decode in the charset the caller names.
class FakeRequest
{
public:
    using Header = std::pair<QByteArray, QByteArray>;
    // A query item or a form field, percent-decoded ('+' is a space).
    struct Field
    {
        QByteArray name;
        QByteArray value;
    };
    // A multipart part that carried a file name.
    struct File
    {
        QByteArray name;
        QByteArray fileName;
        QByteArray contentType;
        QByteArray data;
    };

    FakeRequest() = default;
    // `target` is the request-target of the request line: absolute-form
    // ("http://host/path?q", as a client sends to a proxy) or origin-form
    // ("/path?q", with the host from the Host header).
    FakeRequest(const QByteArray &method, const QByteArray &target, const QByteArray &version,
                const QList<Header> &headers, const QByteArray &body, quint64 connectionId);

    QByteArray method() const { return mMethod; }
    QByteArray target() const { return mTarget; }
    QByteArray version() const { return mVersion; }
    bool isAbsoluteForm() const { return mAbsoluteForm; }
    // The absolute URL; invalid when an origin-form request has no Host.
    QUrl url() const { return mUrl; }
    // Host name in lower case, without the port.
    QString host() const { return mUrl.host(); }
    // Path and query as the client encoded them; the path is never empty.
    QByteArray path() const { return mPath; }
    QByteArray rawQuery() const { return mQuery; }

    QList<Field> queryItems() const { return mQueryItems; }
    bool hasQueryItem(const QByteArray &name) const;
    // The first value of `name` decoded from `charset`; null when absent.
    QString queryValue(const QByteArray &name, const char *charset = "utf-8") const;

    QList<Header> headers() const { return mHeaders; }
    // The first header of that name (any case); null when absent.
    QByteArray header(const QByteArray &name) const;
    QByteArray body() const { return mBody; }

    // Fields of an application/x-www-form-urlencoded body, or the parts of a
    // multipart/form-data body that carry no file name.
    QList<Field> formFields() const { return mFormFields; }
    bool hasFormField(const QByteArray &name) const;
    // The first value of `name` decoded from `charset`; null when absent.
    QString formValue(const QByteArray &name, const char *charset = "utf-8") const;
    // Multipart parts that carry a file name.
    QList<File> files() const { return mFiles; }
    std::optional<File> file(const QByteArray &name) const;

    // The cookies the request carried in its Cookie headers (name and value only).
    QList<QNetworkCookie> cookies() const { return mCookies; }
    // The value of the cookie `name` the request carried; null when absent.
    QByteArray cookie(const QByteArray &name) const;

    // Groups 1..n of the route's regular expression, when it had one.
    QStringList captures() const { return mCaptures; }
    void setCaptures(const QStringList &captures) { mCaptures = captures; }

    // Requests with the same id came over the same connection (keep-alive).
    quint64 connectionId() const { return mConnectionId; }

private:
    void parseTarget();
    void parseBody();
    void parseMultipart(const QByteArray &boundary);

    QByteArray mMethod;
    QByteArray mTarget;
    QByteArray mVersion;
    bool mAbsoluteForm = false;
    QUrl mUrl;
    QByteArray mPath;
    QByteArray mQuery;
    QList<Field> mQueryItems;
    QList<Header> mHeaders;
    QByteArray mBody;
    QList<Field> mFormFields;
    QList<File> mFiles;
    QList<QNetworkCookie> mCookies;
    QStringList mCaptures;
    quint64 mConnectionId = 0;
};

Q_DECLARE_METATYPE(FakeRequest)
