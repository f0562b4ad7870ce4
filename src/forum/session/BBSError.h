#pragma once

#include <QString>
#include <QVariantMap>

// An error the account hands out: a domain ("BBSUserError"), a code and,
// for the site's errors, the message under "emsg".
struct BBSError
{
    QString domain;
    int code = 0;
    QVariantMap userInfo;

    // The "emsg" entry; null when there is none.
    QString message() const
    {
        const QVariant value = userInfo.value(QStringLiteral("emsg"));
        return value.isValid() ? value.toString() : QString();
    }
};
