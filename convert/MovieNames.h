#pragma once
// The names of the movies of a one-to-one run, all worked out before the first movie is
// written. The first movie bound for a file keeps that name, and replaces a file already
// there as it always has. A later movie bound for the same file (the same text, or the same
// folder reached another way: a link, a folder named twice) is renamed the way file managers
// name copies: it takes the first "x (N).swf", N = 2, 3, ..., that is not on disk and that no
// other movie of the run takes. So no movie of a run replaces another of the same run, and
// a renamed movie never replaces a file that was there before.

#include <QString>
#include <QStringList>

namespace velmora {

// The longest file name the system takes, in bytes.
inline constexpr int NameMaxBytes = 255;

// `plannedPaths`: each entry's output path, in list order, each ending in ".swf". Returns
// the path each entry's movie gets, in the same order. A renamed name that would be longer
// than NameMaxBytes has its stem shortened, a whole character at a time, until it fits.
QStringList MovieNames(const QStringList& plannedPaths);

} // namespace velmora
