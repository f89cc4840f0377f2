#pragma once

#include <QString>

namespace velotrine {

// The keys of the preview caches (timeline waveforms and filmstrips, media bin). Every cache and
// every panel that reads one builds its keys here, so they always match. Media paths are used
// as given.
namespace MediaPreviewKeys {

// A time rounded to the nearest quarter second, halves away from zero.
double quarterSecond(double seconds);
// Shortest round-trip digits of a 64-bit float in plain decimal, ".0" after a whole value
// ("1700000000.0", "1.25").
QString numberText(double value);
// The file's modification time in seconds since 1970, 0 when it cannot be read.
double modificationSeconds(const QString& path);

// "media:v7:<path>:<modification seconds>".
QString mediaWaveformKey(const QString& path, double modifiedSeconds);
// The in-memory key of a filmstrip frame: "<path>|<q(t)>".
QString frameKey(const QString& path, double seconds);
// The in-memory key of an image clip's still: "still:<path>".
QString stillKey(const QString& path);
// Disk keys: "<path>|<modification>|<q(t)>|<max pixel>" and "<path>|<modification>|still|<max pixel>".
QString filmstripDiskKey(const QString& path, double modifiedSeconds, double seconds, int maxPixel);
QString stillDiskKey(const QString& path, double modifiedSeconds, int maxPixel);

} // namespace MediaPreviewKeys

} // namespace velotrine
