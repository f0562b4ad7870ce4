/*
 * Holds the process's one client, starting with the null client.
 */
#include "platform/ui/AdMediationClient.h"

namespace platform {

namespace {

std::shared_ptr<AdMediationClient> &sharedClient()
{
    static std::shared_ptr<AdMediationClient> client = std::make_shared<NullAdMediationClient>();
    return client;
}

} // namespace

std::shared_ptr<AdMediationClient> AdMediationClient::shared()
{
    return sharedClient();
}

std::shared_ptr<AdMediationClient> AdMediationClient::setShared(std::shared_ptr<AdMediationClient> client)
{
    // Null is turned into a null client before the swap, so shared() always has an object to
    // answer.
    if (!client)
        client = std::make_shared<NullAdMediationClient>();
    std::swap(sharedClient(), client);
    return client;
}

} // namespace platform
