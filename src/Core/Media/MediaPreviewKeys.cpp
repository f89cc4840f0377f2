#include "Core/Media/MediaPreviewKeys.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace velotrine::MediaPreviewKeys {

double quarterSecond(double seconds) { return std::round(4 * seconds) / 4; }

namespace {

// The digits of numberText() written into `buffer`; returns their length.
qsizetype writeNumber(double value, char (&buffer)[400])
{
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 2, value, std::chars_format::fixed);
    char* end = result.ptr;
    if (std::isfinite(value) && std::find(buffer, end, '.') == end) {
        *end++ = '.';
        *end++ = '0';
    }
    return end - buffer;
}

} // namespace

QString numberText(double value)
{
    char buffer[400];
    return QString::fromLatin1(buffer, writeNumber(value, buffer));
}

double modificationSeconds(const QString& path)
{
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() ? double(modified.toMSecsSinceEpoch()) / 1000.0 : 0.0;
}

QString mediaWaveformKey(const QString& path, double modifiedSeconds)
{
    return QStringLiteral("media:v7:") + path + u':' + numberText(modifiedSeconds);
}

QString frameKey(const QString& path, double seconds)
{
    // Built on every drawing pass for every clip block: one allocation.
    char buffer[400];
    const qsizetype length = writeNumber(quarterSecond(seconds), buffer);
    QString key;
    key.reserve(path.size() + 1 + length);
    key.append(path).append(u'|').append(QLatin1StringView(buffer, length));
    return key;
}

QString stillKey(const QString& path) { return QStringLiteral("still:") + path; }

QString filmstripDiskKey(const QString& path, double modifiedSeconds, double seconds, int maxPixel)
{
    return path + u'|' + numberText(modifiedSeconds) + u'|' + numberText(quarterSecond(seconds)) + u'|'
        + QString::number(maxPixel);
}

QString stillDiskKey(const QString& path, double modifiedSeconds, int maxPixel)
{
    return path + u'|' + numberText(modifiedSeconds) + QStringLiteral("|still|") + QString::number(maxPixel);
}

} // namespace velotrine::MediaPreviewKeys
