#pragma once
// Taking paths apart and tidying them. Paths are plain text with "/" as the separator;
// nothing here normalises, changes case or touches the file system, except the three
// queries at the end.

#include <QString>

namespace velmora {

// The text after the last "/": the whole text when it holds no "/", "" when it ends in "/".
QString GetFileName(const QString& path);

// The text up to and including the last "/"; "" when there is no "/".
QString GetFolderPath(const QString& path);

// The path without the extension of its file name: the text before the last "." of the
// part after the last "/" ("/Pics/a.b.png" gives "/Pics/a.b"). Unchanged when the file name
// has no "." or its only one is its first character: "/my.dir/file" and "/Pics/.png" stay
// as they are, and so does ".png".
QString RemoveExtension(const QString& path);

// Collapses doubled separators in one left-to-right pass: every "//" becomes "/", matches
// do not overlap and the result is not scanned again, so "///" becomes "//". A leading run
// of "/" of any length becomes a single "/".
QString CollapseBackslashes(const QString& path);

// stat() succeeds: true for files and folders alike.
bool FileExists(const QString& path);

// The path names a folder (a symbolic link to a folder counts).
bool IsFolder(const QString& path);

// The user's home folder: HOME, or the password database's entry for the user when HOME
// is unset or empty. Throws a Failure when neither names one.
QString HomeFolder();

// The user's desktop folder (the XDG desktop directory) with a trailing "/" when that
// folder exists, otherwise the home folder with a trailing "/": minimal and server
// installations have no desktop folder. Throws a Failure when no home folder is known.
QString GetDesktopFolder();

} // namespace velmora
