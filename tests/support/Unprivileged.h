#pragma once
// Checks of refused access, run as an ordinary user. Root reads and writes whatever the
// permission bits say, so such checks run in a forked child that first drops to the user
// and group nobody (65534); a test run by any other user forks without changing ids.

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora::testing {

struct ChildResult {
    // False when the child could not become an ordinary user or reach the test's folder;
    // `whyNot` then says why, for the test's skip message.
    bool ran = false;
    QString whyNot;
    // What `work` returned, or one line telling how the child failed.
    QStringList lines;
};

// Runs `work` in a forked child as an ordinary user and returns its lines. `folder` is
// the test's own folder: the child must be able to enter it. `work` must not use QTest's
// checks (they would fail the child, not the test): it returns values for the parent to
// compare.
ChildResult runUnprivileged(const QString& folder, const std::function<QStringList()>& work);

// Lets other users enter every folder and read every file below `tree` (itself included),
// whatever the umask was. Call it before taking rights away from single entries.
void openToOthers(const QString& tree);

} // namespace velmora::testing
