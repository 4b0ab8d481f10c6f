#pragma once
// The movies one conversion run has written, so that no later movie of the run replaces
// one of them: a later movie bound for the same file gets the next free name the way file
// managers name copies, "x (2).swf", "x (3).swf" and so on. Files left from earlier runs
// are not the run's own and are replaced as before.

#include <QSet>
#include <QString>

#include <utility>

namespace velmora {

class WrittenMovies {
public:
    // outputPath (ending in ".swf") when none of this run's movies is there, otherwise
    // the first "name (k).swf", k = 2, 3, ..., that holds none of them either.
    QString distinctPath(const QString& outputPath) const;
    // Records the movie just written at path.
    void add(const QString& path);

private:
    // Whether path names one of this run's movies: the same text, or the same file
    // reached another way (a link, a folder named twice).
    bool isOurs(const QString& path) const;

    QSet<QString> paths_;
    QSet<std::pair<quint64, quint64>> files_; // device and inode
};

} // namespace velmora
