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

// The text before the last "." wherever that "." stands (also inside a folder name:
// "/my.dir/file" gives "/my"). Unchanged when there is no "." or the only one is the
// first character (".png" stays ".png").
QString RemoveExtension(const QString& path);

// Collapses doubled separators in one left-to-right pass: every "//" becomes "/", matches
// do not overlap and the result is not scanned again, so "///" becomes "//". A leading run
// of "/" of any length becomes a single "/".
QString CollapseBackslashes(const QString& path);

// stat() succeeds: true for files and folders alike.
bool FileExists(const QString& path);

// The path names a folder (a symbolic link to a folder counts).
bool IsFolder(const QString& path);

// The user's desktop folder with a trailing "/".
QString GetDesktopFolder();

} // namespace velmora
