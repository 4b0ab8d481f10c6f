#pragma once
// The private file that hands png2swf the inputs of a many-to-one run: the NUL-separated
// list of InputList, in the temporary folder, readable and writable by the user only. The
// file is removed when the object goes, whether the run succeeded or not.

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

namespace velmora {

class InputListFile {
public:
    // Creates the file and writes the list; throws a Failure that says why when it cannot.
    explicit InputListFile(const QByteArray& nulSeparated);
    InputListFile(const InputListFile&) = delete;
    InputListFile& operator=(const InputListFile&) = delete;

    QString path() const { return file_.fileName(); }

private:
    QTemporaryFile file_;
};

} // namespace velmora
