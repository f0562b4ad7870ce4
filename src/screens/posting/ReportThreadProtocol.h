#pragma once

#include "screens/posting/PostingTypes.h"

#include <QString>

class ReportThreadViewController;

// The report form's delegate; every method optional (nullopt: not
// answered).
class ReportThreadProtocol
{
public:
    virtual ~ReportThreadProtocol() = default;

    virtual std::optional<QString> ReportPostWithHandleLogin(ReportThreadViewController *form, qint32 *status)
    {
        return std::nullopt;
    }
    virtual PostRequestAnswer ReportPostRequestMessage(ReportThreadViewController *form, const QString &text,
                                                       QString *message, qint32 *status)
    {
        return std::nullopt;
    }
    virtual std::optional<QString> ReportPostHandleResult(ReportThreadViewController *form, HttpRequest *request,
                                                          qint32 *status)
    {
        return std::nullopt;
    }
    virtual void ReportPostCancel(ReportThreadViewController *form) {}
    virtual void ReportPostFinish(ReportThreadViewController *form) {}
};
