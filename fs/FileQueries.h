#pragma once
// Questions about files and folders that turn every failure they expect into their
// result; none of them shows anything or throws.

#include <QString>
#include <QStringList>

namespace velmora {

// Attribute bits as the rest of the program tests them. Linux has no such bits, so
// FileAttributes synthesises them from stat() and the name.
namespace attribute {
inline constexpr int ReadOnly = 1;   // the user may not write it
inline constexpr int Hidden = 2;     // the name begins with "."
inline constexpr int System = 4;     // never set on Linux
inline constexpr int Directory = 16; // a folder, or a link to one
inline constexpr int Archive = 32;   // every regular file, or a link to one
inline constexpr int Alias = 1024;   // a symbolic link
} // namespace attribute

// The attribute bits of a path, or -1 when the path cannot be read at all (missing,
// a folder on the way that may not be searched, a name too long). A symbolic link gives
// Alias plus the bits of what it points to; a dangling link gives Alias alone. A regular
// dot-file that the user may write is exactly Hidden + Archive (34).
int FileAttributes(const QString& path);

// True when the attribute bits of the path cannot be read.
bool PathNotFound(const QString& path);

// A query-only open succeeds and the path is not a folder: true exactly for existing
// files (regular, device, fifo, socket, or links to them), whatever their permissions.
bool IsExistingFile(const QString& path);

// A name holds a character that the program refuses in folder names: a Unicode code point
// below 32, from 127 to 159 (the C1 controls), or "?" (63). A lone surrogate, which no
// file name can carry, is bad too. Every other character passes: é, the en dash,
// Cyrillic, CJK and emoji alike.
bool HasBadCharacters(const QString& name);

// Case-insensitive wildcard match of a whole name: "*" any run, "?" any one character;
// a pattern that ends in ".*" also matches names without a dot ("*.*" matches every name).
bool MatchesPattern(const QString& name, const QString& pattern);

// The order of names within a folder: runs of digits compare by their value ("frame2"
// before "frame10"), letter case is ignored; ties are broken so the order is total.
// Returns <0, 0 or >0.
int CompareNames(const QString& a, const QString& b);

// The names (no folder part) of the files in one folder that match a wildcard pattern,
// in CompareNames order. The folder may be given with or without its trailing "/".
// Hidden files are listed, folders never, and only names for which IsExistingFile holds.
// A folder with no match, a missing folder and a path that is no folder give an empty
// list. A folder that is there but cannot be listed (permission denied, a link loop, a
// path too long, a read error) throws a Failure naming the folder and the reason, with
// error::PermissionDenied as its number when access was refused.
QStringList ListFilesInFolder(const QString& folder, const QString& pattern);

} // namespace velmora
