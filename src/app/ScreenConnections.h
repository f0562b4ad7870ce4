#pragma once

// Connects the screens of different folders that reach one another through
// slots: the reader's reply, report and bookmark actions go to the posting
// screens, and every "please log in" and the poster's page go to the
// account screens.
namespace ScreenConnections {

void install();

} // namespace ScreenConnections
