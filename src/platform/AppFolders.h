#pragma once

#include <QString>

namespace platform {

// The application's folders, all under one root: $DRAVIK_HOME when set (tests
// and `make run` move it), else the platform's per-user data folder.
//   <root>/Documents  state the user would miss (rule file copy, archives)
//   <root>/Caches     what can be fetched again (list caches, pictures)
//   <root>/tmp        scratch files
//   <root>/Preferences  the user-defaults file
// resources() is the folder of data files shipped with the application.
// The root and its four folders are the user's alone (0700; see
// PrivateFile).
class AppFolders
{
public:
    static QString root();
    static QString documents();
    static QString caches();
    static QString temp();
    static QString preferences();
    static QString resources();

    // Path of a shipped data file, e.g. resource("shell.plist").
    static QString resource(const QString &name);

private:
    static QString sub(const QString &name);
};

} // namespace platform
