#pragma once
// Files written whole or not at all.
//
// commitWhole ends every save that replaces a file: the configuration, the report
// template, the report's text and PDF exports.
//
// QSaveFile keeps the last bytes in its buffer until commit(), and commit() in this Qt
// renames the temporary file over the target even when writing those bytes failed (a full
// disk), so a failed save would leave an empty file and say it saved. Here the buffer is
// written out first and every error is looked at before the rename; on any failure the
// temporary file is dropped and the target stays as it was.

#include <QIODevice>
#include <QSaveFile>
#include <QString>

#include <optional>

namespace files {

// Commits `file`, opened and written by the caller; the reason when it failed.
std::optional<QString> commitWhole(QSaveFile& file);

// Appends `line` to `device` and hands it to the system at once (the CSV recording, the
// communication trace). When it does not fit, what reached a file of it is taken back, so
// the file ends on a whole line; the reason is the system's ("No space left on device")
// where Qt has none of its own. The device is best opened unbuffered, so nothing of a line
// that failed is left waiting in a buffer.
std::optional<QString> appendWhole(QIODevice& device, const QByteArray& line);

}  // namespace files
