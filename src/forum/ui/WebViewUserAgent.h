#pragma once

class QWebEngineProfile;

// The user agent of the application's web views, kept with the agents of
// VTMutableURLRequest.
//
// install() gives VTMutableURLRequest the web engine's own agent as the web
// view agent (asked the first time it is wanted, then stored under
// "DBS_BBUSERAGEENT"), so that switching the desktop-agent override off can
// register it again. apply() sets a profile's agent from the registered one:
// the desktop agent while the override is on, the engine's own otherwise.
// Profiles call it when they make a page, so a switch reaches the next page
// made. Main thread only.
namespace WebViewUserAgent {

void install();
void apply(QWebEngineProfile *profile);

} // namespace WebViewUserAgent
