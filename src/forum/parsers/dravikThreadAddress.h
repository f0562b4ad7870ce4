#pragma once

#include <QString>

// Tests of the forum's thread addresses. Both look at the parsed address:
// the scheme must be http or https and the host exactly the configured forum
// host (ServiceHosts::Forum), and the path must begin with the thread form.
// A thread path inside another host's address (in its query, its path or a
// lookalike host name) never passes.
class dravikThreadAddress
{
public:
    dravikThreadAddress() = delete;

    // A thread of a topic list: the path begins "/word-word-number-number".
    static bool isThreadAddress(const QString &address);
    // A thread page to open in the reader: the path begins
    // "/word-word-number-number.shtml".
    static bool isInnerItem(const QString &address);
};
