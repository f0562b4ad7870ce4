#pragma once

#include <QtGlobal>
#include <memory>
#include <optional>

#include "foundation/net/HttpRequest.h"

// What a posting delegate hands back from a request step: nullopt when the
// delegate does not answer the step, else the request it built (or null
// when it built none).
using PostRequestAnswer = std::optional<std::unique_ptr<HttpRequest>>;
