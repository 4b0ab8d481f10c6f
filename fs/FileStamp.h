#pragma once
// What a path holds at one moment, enough to tell afterwards whether anything wrote it:
// a file replaced (a new inode) or written in place (a new change time) stamps
// differently; a path that is missing stamps as missing.

#include <QString>

#include <sys/types.h>
#include <ctime>

namespace velmora {

class FileStamp {
public:
    explicit FileStamp(const QString& path);

    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }

private:
    bool exists_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t size_ = 0;
    timespec modified_{};
    timespec changed_{};
};

} // namespace velmora
