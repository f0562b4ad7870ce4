/*
 * Answers compose() with Failed before returning; an empty callback is skipped.
 */
#include "platform/UnavailableMailComposer.h"

namespace platform {

void UnavailableMailComposer::compose(const MailMessage &message, std::function<void(Result)> done)
{
    Q_UNUSED(message);
    if (done)
        done(Result::Failed);
}

} // namespace platform
