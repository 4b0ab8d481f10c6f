// Writing a file so that it appears whole or not at all: the data goes to a temporary
// file in the destination folder, which is renamed over the destination on commit().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace png2swf {

class AtomicFile {
public:
    // Creates the temporary file. Throws Failure(path, "cannot write: ...").
    explicit AtomicFile(std::string path);
    // Removes the temporary file unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const void* data, std::size_t size);
    void write_at(std::uint64_t offset, const void* data, std::size_t size);
    std::uint64_t size() const { return size_; }
    // Closes the file and renames it over the destination.
    void commit();

    const std::string& temp_path() const { return temp_; }

private:
    [[noreturn]] void fail(int err) const;

    std::string path_;   // the file replaced on commit (a link's target)
    std::string shown_;  // the name given, for messages
    std::string temp_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool committed_ = false;
};

}  // namespace png2swf
