/*
 * Flushes and checks a save before committing it, and returns nothing on success.
 */
#include "config/SaveFile.h"

namespace files {

std::optional<QString> commitWhole(QSaveFile& file)
{
    const bool written = file.error() == QFileDevice::NoError && file.flush()
                         && file.error() == QFileDevice::NoError;
    if (written && file.commit())
        return std::nullopt;
    // Read before cancelWriting(), so it describes the failure itself.
    const QString reason = file.errorString();
    file.cancelWriting();
    return reason;
}

}  // namespace files
