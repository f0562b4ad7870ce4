#pragma once

#include <QByteArray>
#include <QString>

// Writing a whole file so that a reader sees either the old file or the new
// one, never half of it: the bytes go to a file beside it, which is renamed
// over it once complete. The file is readable by its owner only: it holds
// the user's state (see platform::PrivateFile).
namespace AtomicFile {

// False, leaving the old file as it was, when the bytes could not all be
// written.
bool write(const QString &path, const QByteArray &data);

} // namespace AtomicFile
