#include "Core/Export/ChapterExport.h"

#include "Core/Export/ExportText.h"
#include "Core/Utilities/AtomicFileWrite.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

// Two-digit (or wider) zero-padded decimal, without the process locale.
QString padded(long long value, int width) { return QString::number(value).rightJustified(width, u'0'); }

double startOf(const TimelineMarker& marker)
{
    return std::isfinite(marker.time.seconds) ? std::max(marker.time.seconds, 0.0) : 0.0;
}

QString descriptionTimestamp(double seconds)
{
    const auto whole = static_cast<long long>(std::floor(std::min(seconds, 1e15)));
    const long long minutes = whole % 3600 / 60;
    const long long secs = whole % 60;
    if (whole < 3600)
        return QString::number(minutes) + u':' + padded(secs, 2);
    return QString::number(whole / 3600) + u':' + padded(minutes, 2) + u':' + padded(secs, 2);
}

// Cue text: one line, with WebVTT's own escapes so a label never opens a tag or ends a cue
// timing line.
QString cueText(const QString& label)
{
    QString text = singleLineText(label);
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    return text;
}

} // namespace

QList<TimelineMarker> ChapterExport::exportableMarkers(const QList<TimelineMarker>& markers)
{
    QList<TimelineMarker> result;
    for (const TimelineMarker& marker : markers)
        if (!singleLineText(marker.label).trimmed().isEmpty())
            result.append(marker);
    std::stable_sort(
        result.begin(), result.end(), [](const TimelineMarker& a, const TimelineMarker& b) { return a.time < b.time; });
    return result;
}

QString ChapterExport::youtubeDescription(const QList<TimelineMarker>& markers, double)
{
    const QList<TimelineMarker> chapters = exportableMarkers(markers);
    if (chapters.isEmpty())
        return {};
    QStringList lines { QStringLiteral("Chapters") };
    for (const TimelineMarker& marker : chapters)
        lines.append(descriptionTimestamp(startOf(marker)) + u' ' + singleLineText(marker.label));
    return lines.join(u'\n');
}

QString ChapterExport::vttTimestamp(double seconds)
{
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 1e12) : 0.0;
    const long long ms = std::llround(clamped * 1000.0);
    return padded(ms / 3600000, 2) + u':' + padded(ms % 3600000 / 60000, 2) + u':' + padded(ms % 60000 / 1000, 2) + u'.'
        + padded(ms % 1000, 3);
}

QString ChapterExport::webVTT(const QList<TimelineMarker>& markers, double videoDurationSeconds)
{
    const QList<TimelineMarker> chapters = exportableMarkers(markers);
    if (chapters.isEmpty())
        return QStringLiteral("WEBVTT\n");
    QString text = QStringLiteral("WEBVTT\n\n");
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const TimelineMarker& marker = chapters[i];
        const double start = startOf(marker);
        double end;
        if (marker.endTime && marker.endTime->seconds > marker.time.seconds + 0.05)
            end = marker.endTime->seconds;
        else if (i + 1 < chapters.size())
            end = chapters[i + 1].time.seconds;
        else
            end = start < videoDurationSeconds ? videoDurationSeconds : start + 5.0;
        end = std::max(end, start + 0.25);
        text += QString::number(i + 1) + u'\n' + vttTimestamp(start) + QStringLiteral(" --> ") + vttTimestamp(end)
            + u'\n' + cueText(marker.label) + QStringLiteral("\n\n");
    }
    return text;
}

QStringList ChapterExport::writeSidecars(
    const QList<TimelineMarker>& markers, double videoDurationSeconds, const QString& moviePath)
{
    if (exportableMarkers(markers).isEmpty())
        return {};
    // The movie's path without its last extension (a leading dot is not one).
    const QFileInfo movie(moviePath);
    QString name = movie.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        name.truncate(dot);
    const QString base = movie.dir().filePath(name);
    const QString listPath = base + QStringLiteral(".chapters.txt");
    const QString trackPath = base + QStringLiteral(".chapters.vtt");

    const QByteArray list = youtubeDescription(markers, videoDurationSeconds).toUtf8();
    writeFileAtomically(listPath, list.constData(), list.size());
    const QByteArray track = webVTT(markers, videoDurationSeconds).toUtf8();
    writeFileAtomically(trackPath, track.constData(), track.size());
    return { listPath, trackPath };
}

} // namespace velotrine
