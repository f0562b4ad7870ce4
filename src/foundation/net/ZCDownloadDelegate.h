#pragma once

#include "foundation/net/HttpError.h"

#include <QByteArray>
#include <optional>

class ZCDownload;

// Told of a ZCDownload's result.
class ZCDownloadDelegate
{
public:
    virtual ~ZCDownloadDelegate() = default;

    // The body (nothing when there was none) and no error, or no body and
    // the error.
    virtual void ZCDownload(::ZCDownload *download, const std::optional<QByteArray> &result,
                            const std::optional<HttpError> &error)
    {
    }
};
