#pragma once
// Files written whole or not at all.
//
// WholeFile is every save that replaces a file: the configuration, the report template,
// the report's text and PDF exports. The new content goes into a file of its own beside
// the target, named "<target>.<six letters>.korvax-part", and takes the target's place
// only once every byte of it is on the disk; on any failure the part is dropped and the
// target stays as it was. A part that a killed program left behind is recognised by its
// name and removed by the next save into that folder once it is a minute old (a younger
// one may belong to a save that is still running).
//
// The new file keeps the permission bits and the group of the file it replaces, so saving
// a file shared in a group folder leaves it shared. Where the group cannot be kept (the
// one who saves is not a member of it) the file is written in place instead, after a copy
// of it was made beside it ("<target>.<six letters>.korvax-backup"); the copy is put back
// when writing in place fails and is removed once the file is whole.

#include <QFile>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

namespace files {

class WholeFile : public QFile {
public:
    explicit WholeFile(const QString& target);
    ~WholeFile() override;  // a file not committed is dropped
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Opens the part for writing; false with errorString() when it cannot be made.
    bool begin();
    // Puts what was written in the target's place; the reason when it did not get there
    // whole, and then the target holds what it held.
    std::optional<QString> commit();
    // Drops what was written.
    void cancel();

    // The file that is replaced: the target, or what it links to.
    QString target() const { return target_; }

private:
    std::optional<QString> writeInPlace();

    QString target_;
};

// The suffixes of the files WholeFile leaves only when it is killed.
inline constexpr char partSuffix[] = ".korvax-part";
inline constexpr char backupSuffix[] = ".korvax-backup";

// For tests: asked at every commit, before anything replaces the target; a reason makes
// the commit fail with it, as a flush onto a full disk fails. Empty restores the disk.
using CommitFault = std::function<std::optional<QString>(const QString& target)>;
void setCommitFault(CommitFault fault);

// Appends `line` to `device` and hands it to the system at once (the CSV recording, the
// communication trace). When it does not fit, what reached a file of it is taken back, so
// the file ends on a whole line; the reason is the system's ("No space left on device")
// where Qt has none of its own. The device is best opened unbuffered, so nothing of a line
// that failed is left waiting in a buffer. A file that was deleted while open takes no more
// lines: the reason is then "No such file or directory".
std::optional<QString> appendWhole(QIODevice& device, const QByteArray& line);

}  // namespace files
