#pragma once

#include "foundation/net/HttpError.h"

#include <QByteArray>
#include <optional>

class HttpRequest;

// Told of each request's end by a DownloadImage. The request (with its user
// info) is valid during the call only.
class DownloadImageDelegate
{
public:
    virtual ~DownloadImageDelegate() = default;

    // A finished request comes with its body (nothing when it had none) and
    // no error; a failed one with no body and its error.
    virtual void WOptionResult(HttpRequest *request, const std::optional<QByteArray> &result,
                               const std::optional<HttpError> &error)
    {
    }
};
