#pragma once
// The end of every save that replaces a file whole: the configuration, the report
// template, the report's text and PDF exports.
//
// QSaveFile keeps the last bytes in its buffer until commit(), and commit() in this Qt
// renames the temporary file over the target even when writing those bytes failed (a full
// disk), so a failed save would leave an empty file and say it saved. Here the buffer is
// written out first and every error is looked at before the rename; on any failure the
// temporary file is dropped and the target stays as it was.

#include <QSaveFile>
#include <QString>

#include <optional>

namespace files {

// Commits `file`, opened and written by the caller; the reason when it failed.
std::optional<QString> commitWhole(QSaveFile& file);

}  // namespace files
