#pragma once
// The inputs of a many-to-one run, handed to png2swf on its standard input: the
// NUL-separated list of InputList in an anonymous file (a memory file, or a file in the
// temporary folder that is unlinked before anything is written to it). No name of it is
// left anywhere, so nothing needs removing, whatever ends the run or the program; the
// file goes when its last descriptor closes.

#include <QByteArray>

namespace velmora {

class InputListFile {
public:
    // Creates the file, writes the list and rewinds it; throws a Failure that says why when
    // it cannot.
    explicit InputListFile(const QByteArray& nulSeparated);
    ~InputListFile();
    InputListFile(const InputListFile&) = delete;
    InputListFile& operator=(const InputListFile&) = delete;

    // The descriptor to give the converter as its standard input (close-on-exec here).
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
};

} // namespace velmora
