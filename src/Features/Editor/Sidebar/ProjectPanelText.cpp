#include "Features/Editor/Sidebar/ProjectPanelText.h"

#include <QStringList>

#include <algorithm>

namespace velotrine::ProjectPanelText {

namespace {

bool isOverlay(const TimelineClip& clip)
{
    if (clip.mediaID)
        return false;
    if (clip.track == TrackKind::images || clip.track == TrackKind::overlays)
        return true;
    return clip.kind == ClipKind::title || clip.kind == ClipKind::shape || clip.kind == ClipKind::path
        || clip.kind == ClipKind::group;
}

} // namespace

QString clipSummary(const QList<TimelineClip>& clips)
{
    const auto media = std::count_if(clips.begin(), clips.end(), [](const auto& clip) { return bool(clip.mediaID); });
    const auto captions
        = std::count_if(clips.begin(), clips.end(), [](const auto& clip) { return clip.kind == ClipKind::caption; });
    const auto overlays = std::count_if(clips.begin(), clips.end(), isOverlay);
    QStringList parts;
    if (media > 0)
        parts << QString::number(media) + QStringLiteral(" media");
    if (captions > 0)
        parts << QString::number(captions) + QStringLiteral(" captions");
    if (overlays > 0)
        parts << QString::number(overlays) + QStringLiteral(" overlays");
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QStringLiteral(" \u00B7 "));
}

QString durationText(double seconds) { return QString::number(seconds, 'f', 1) + u's'; }

QString sizeText(std::int64_t width, std::int64_t height)
{
    return QString::number(width) + QStringLiteral("\u00D7") + QString::number(height);
}

} // namespace velotrine::ProjectPanelText
