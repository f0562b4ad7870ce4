#include "forum/ui/WebViewUserAgent.h"

#include "foundation/net/VTMutableURLRequest.h"

#include <QWebEngineProfile>

namespace WebViewUserAgent {

void install()
{
    VTMutableURLRequest::setWebViewUserAgentSource([] {
        // A profile of its own, off the record: the engine's agent, whatever
        // any other profile has been told to send.
        const QWebEngineProfile probe;
        return probe.httpUserAgent();
    });
}

void apply(QWebEngineProfile *profile)
{
    if (!profile)
        return;
    // An empty agent puts the engine's own back; the same agent again costs
    // nothing.
    profile->setHttpUserAgent(VTMutableURLRequest::isUserAgentOverwrite() ? VTMutableURLRequest::registeredUserAgent()
                                                                         : QString());
}

} // namespace WebViewUserAgent
