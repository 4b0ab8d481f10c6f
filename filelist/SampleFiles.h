#pragma once
// The sample list: the paths of the images in the program's "Samples" folder, recorded
// once as one text (paths joined by "|") and kept in the settings store scrambled.

#include "DoEvents.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

// The key the sample list is scrambled with.
inline constexpr const char* SampleKey = "tidewell";

// Called once per scrambled character: the window's event pump, DoEvents.
using PumpEvents = std::function<void()>;

// Adds (scramble) or takes away (unscramble) the key's byte values, position by position,
// the key starting over after its last byte. Sums above 255 wrap to 1 upwards and
// differences below 1 wrap to 255 downwards, so bytes 1 to 255 stay in 1 to 255 and the
// two are inverses on them. A text longer than 32767 bytes is refused with a Failure.
QByteArray ScrambleBytes(const QByteArray& bytes, const QByteArray& key, const PumpEvents& pump);
QByteArray UnscrambleBytes(const QByteArray& bytes, const QByteArray& key, const PumpEvents& pump);

// The same on a text: ScrambleText works on the text's UTF-8 bytes, so every path
// round-trips, and gives one character (code 1 to 255) per scrambled byte, a text the
// settings store keeps as it is. UnscrambleText reverses it.
QString ScrambleText(const QString& text, const QString& key, const PumpEvents& pump = DoEvents);
QString UnscrambleText(const QString& text, const QString& key, const PumpEvents& pump = DoEvents);

// The plain sample list: programFolder + "/Samples/" + name for each name, joined by "|".
QString SampleListText(const QString& programFolder, const QStringList& names);
// The parts of a plain sample list; the empty text has none.
QStringList SampleListParts(const QString& list);

} // namespace velmora
