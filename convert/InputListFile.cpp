#include "InputListFile.h"

#include "Failure.h"

#include <QDir>

namespace velmora {

InputListFile::InputListFile(const QByteArray& nulSeparated)
    : file_(QDir::tempPath() + QStringLiteral("/velmora-inputs-XXXXXX.list"))
{
    // QTemporaryFile creates the file with mode 0600 and O_EXCL.
    if (!file_.open())
        throw Failure(QStringLiteral("Cannot create the list of images: ") + file_.errorString());
    if (file_.write(nulSeparated) != nulSeparated.size() || !file_.flush())
        throw Failure(QStringLiteral("Cannot write the list of images: ") + file_.errorString());
    file_.close();
}

} // namespace velmora
