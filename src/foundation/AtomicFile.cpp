/*
 * Hands the write to platform::PrivateFile and returns its result unchanged.
 */
#include "foundation/AtomicFile.h"

#include "platform/PrivateFile.h"

namespace AtomicFile {

bool write(const QString &path, const QByteArray &data)
{
    return platform::PrivateFile::write(path, data);
}

} // namespace AtomicFile
