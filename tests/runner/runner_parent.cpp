// Starts a child through RunAndWait and ends this process at once during the wait, as
// closing the window does. Usage: runner_parent CHILD ARGUMENTS...
#include "RunAndWait.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QCoreApplication app(argc, argv);
    QStringList arguments;
    for (int i = 2; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    velmora::ChildRun run;
    run.cycleDone = [](int) { std::_Exit(0); };
    return velmora::RunAndWait(QString::fromLocal8Bit(argv[1]), arguments, velmora::HiddenWindow,
                               nullptr, QString(), 0, 0, &run) == 0 ? 0 : 1;
}
