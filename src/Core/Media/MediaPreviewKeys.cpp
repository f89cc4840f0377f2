#include "Core/Media/MediaPreviewKeys.h"

#include <QDateTime>
#include <QFileInfo>

#include <charconv>
#include <cmath>

namespace velotrine::MediaPreviewKeys {

double quarterSecond(double seconds) { return std::round(4 * seconds) / 4; }

QString numberText(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (std::isfinite(value) && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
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

QString frameKey(const QString& path, double seconds) { return path + u'|' + numberText(quarterSecond(seconds)); }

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
