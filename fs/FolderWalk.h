#pragma once
// The recursive folder walk behind "Add All PNG File(s) In Folder" and folder drops.

#include "Platform.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// Appends to `folders` every folder below its entries, breadth first: the folders one
// level down come first, then those two levels down, and so on. Within a level the order
// follows the entries one level up, and below each entry the sub-folders come in
// CompareNames order. Every entry must end in "/"; appended entries do too.
//
// Left out, together with everything below them: sub-folders whose names are longer than
// NAME_MAX bytes or whose paths would not fit in PATH_MAX bytes, HasBadCharacters names
// (names in any script pass), names with "?", names that are no valid UTF-8, and folders
// whose attribute bits are exactly 22 or 1046 (never the case with the bits
// FileAttributes synthesises, but the rule stands; the root "/" is exempt). A given entry
// whose path does not fit in PATH_MAX stays but is not walked. Symbolic links to folders are followed, but a folder already
// reached in this call (same device and inode: a given entry, or a sub-folder taken
// earlier) is not taken again, so a link loop ends and no folder comes back twice. So a
// second walk of a list that already holds a walked tree adds nothing.
//
// The entries given are never filtered: one that is not a folder stays and adds nothing,
// and a repeated one stays but is walked once. An entry that cannot be listed because of permissions (EACCES,
// EPERM) or because it is gone (ENOENT, ENOTDIR) is removed from the list without a word;
// any other listing error just ends that folder's listing. With recurse false only the
// folders directly below the entries are appended.
//
// Pending events are processed once per folder opened, once per sub-folder seen and once
// per folder returned, so the window stays responsive; any handler may run at those
// points. Other failures are shown through the platform's error report and the walk goes
// on; nothing is thrown to the caller.
//
// When given, `stopped` is asked after each pending-events point; once it says so the walk
// ends early: `folders` then holds the entries given and some of the folders found.
void GetSubDirectories2016(QStringList& folders, bool recurse, Platform& platform,
                           const std::function<bool()>& stopped = {});

namespace detail {

// Where a folder's listing can fail: opening the folder, or reading it to its end.
enum class ListingStep { Open, Read };

// Lets tests make a listing fail as if the system had returned the errno given (0: no
// failure); called for every folder the walk opens, at both steps.
using ListingFault = std::function<int(const QString& folder, ListingStep step)>;

void GetSubDirectories2016(QStringList& folders, bool recurse, Platform& platform,
                           const ListingFault& fault, const std::function<bool()>& stopped = {});

} // namespace detail

} // namespace velmora
