// Writing the movie so that it appears whole or not at all. The data goes to an anonymous
// file (O_TMPFILE) in the destination's folder, which gets its name only on commit(): a
// run that is killed, crashes or fails leaves nothing behind. Where the file system has
// no anonymous files, a named temporary file is renamed over the destination instead,
// and removed on failure and on SIGINT, SIGTERM, SIGHUP and SIGPIPE.
// The name "-" is standard output: the movie is built in an anonymous file in the
// temporary folder and copied out on commit(), as its header is only complete at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace png2swf {

// The output as messages name it: "standard output" for "-".
std::string output_name(const std::string& path);

class AtomicFile {
public:
    // Checks the name and the folder and creates the file. Throws Failure(path, "cannot write: ...").
    explicit AtomicFile(std::string path);
    // Removes the temporary file unless committed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // True when `input` is the file that commit() would replace (same device and inode).
    bool replaces(const struct stat& input) const;
    // The file that commit() replaces, if there is one (never standard output), and its name.
    const struct stat* existing_file() const { return has_existing_ && !to_stdout_ ? &existing_ : nullptr; }
    const std::string& path() const { return path_; }

    void write(const void* data, std::size_t size);
    void write_at(std::uint64_t offset, const void* data, std::size_t size);
    std::uint64_t size() const { return size_; }
    // Gives the file its name (or copies it to standard output). Once the movie has its
    // name, the calling thread's signals stay held (see output_file.cpp), so that the
    // program ends with success.
    void commit();

private:
    [[noreturn]] void fail(int err) const;
    [[noreturn]] void fail_to_build(int err) const;  // writing the file being built failed
    int create_named_temp();  // returns 0 or the error number
    void remove_named_temp();
    void link_anonymous();
    void copy_to_stdout();

    std::string path_;   // the file replaced on commit (a link's target)
    std::string shown_;  // the name given, for messages
    std::string folder_;
    std::string temp_;   // the named temporary file's name in folder_, if O_TMPFILE is not supported
    int folder_fd_ = -1;  // folder_, while a named temporary file is there
    int fd_ = -1;
    bool to_stdout_ = false;
    bool has_existing_ = false;  // a file is there to be replaced (or standard output is one)
    struct stat existing_ {};
    std::uint64_t size_ = 0;
    bool committed_ = false;
};

}  // namespace png2swf
