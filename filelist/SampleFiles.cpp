#include "SampleFiles.h"

#include "Failure.h"

namespace velmora {

namespace {

constexpr int LongestText = 32767;

QByteArray shift(const QByteArray& bytes, const QByteArray& key, const PumpEvents& pump, int direction)
{
    if (bytes.size() > LongestText)
        throw failure(error::OutOfStringSpace);
    if (key.isEmpty())
        throw failure(error::InvalidCall);
    QByteArray result(bytes.size(), '\0');
    qsizetype j = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (pump)
            pump();
        const int c = static_cast<unsigned char>(bytes[i]);
        const int k = static_cast<unsigned char>(key[j]);
        j = (j + 1) % key.size();
        int v = c + direction * k;
        if (v > 255)
            v -= 255;
        else if (v < 1)
            v += 255;
        result[i] = static_cast<char>(v);
    }
    return result;
}

} // namespace

QByteArray ScrambleBytes(const QByteArray& bytes, const QByteArray& key, const PumpEvents& pump)
{
    return shift(bytes, key, pump, +1);
}

QByteArray UnscrambleBytes(const QByteArray& bytes, const QByteArray& key, const PumpEvents& pump)
{
    return shift(bytes, key, pump, -1);
}

QString ScrambleText(const QString& text, const QString& key, const PumpEvents& pump)
{
    return QString::fromLatin1(ScrambleBytes(text.toUtf8(), key.toUtf8(), pump));
}

QString UnscrambleText(const QString& text, const QString& key, const PumpEvents& pump)
{
    // A stored text that ScrambleText did not make may hold characters above 255;
    // they come out as "?" and the result names no file.
    return QString::fromUtf8(UnscrambleBytes(text.toLatin1(), key.toUtf8(), pump));
}

QString SampleListText(const QString& programFolder, const QStringList& names)
{
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths << programFolder + QStringLiteral("/Samples/") + name;
    return paths.join(QLatin1Char('|'));
}

QStringList SampleListParts(const QString& list)
{
    if (list.isEmpty())
        return {};
    return list.split(QLatin1Char('|'));
}

} // namespace velmora
