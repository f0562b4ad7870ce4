#pragma once

#include "platform/MailComposer.h"

namespace platform {

// A desktop has no mail account of the application's: mail can't be sent.
class UnavailableMailComposer : public MailComposer
{
public:
    bool canSendMail() const override { return false; }
    void compose(const MailMessage &message, std::function<void(Result)> done) override;
};

} // namespace platform
