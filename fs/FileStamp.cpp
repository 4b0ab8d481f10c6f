#include "FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace velmora {

namespace {

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

FileStamp::FileStamp(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    exists_ = true;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    size_ = st.st_size;
    modified_ = st.st_mtim;
    changed_ = st.st_ctim;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    if (exists_ != other.exists_)
        return false;
    return !exists_
           || (device_ == other.device_ && inode_ == other.inode_ && size_ == other.size_
               && sameTime(modified_, other.modified_) && sameTime(changed_, other.changed_));
}

} // namespace velmora
