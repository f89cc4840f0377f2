#include "Features/Timeline/Panel/TimelineSignatures.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Timeline/Panel/TimelineClipMedia.h"

namespace velotrine::TimelineSignatures {

namespace {

bool signatureSoundTrack(TrackKind track)
{
    switch (track) {
    case TrackKind::microphone:
    case TrackKind::systemAudio:
    case TrackKind::interactionSounds:
    case TrackKind::music:
    case TrackKind::soundEffects:
        return true;
    default:
        return false;
    }
}

bool signaturePictureKind(ClipKind kind)
{
    return kind == ClipKind::screenVideo || kind == ClipKind::cameraVideo || kind == ClipKind::broll
        || kind == ClipKind::overlay;
}

// Joins with "|" as the items come.
class SignatureList {
public:
    explicit SignatureList(QString& out)
        : m_out(out)
    {
    }
    QString& item()
    {
        if (!m_first)
            m_out += QLatin1Char('|');
        m_first = false;
        return m_out;
    }

private:
    QString& m_out;
    bool m_first = true;
};

void appendNumber(QString& out, double value) { out += shortestFractionalQText(value); }

void appendPlayback(QString& out, const TimelineClip& clip)
{
    out += uuidString(clip.id);
    out += QLatin1Char(':');
    appendNumber(out, clip.start.seconds);
    out += QLatin1Char(':');
    appendNumber(out, clip.duration.seconds);
    out += QLatin1Char(':');
    appendNumber(out, clip.sourceIn.seconds);
    out += QLatin1Char(':');
    appendNumber(out, clip.speed);
    out += QLatin1Char(':');
    appendNumber(out, clip.volume);
    out += QLatin1Char(':');
    out += clip.isMuted ? QLatin1Char('1') : QLatin1Char('0');
}

} // namespace

QString mutation(const VelotrineProject* project)
{
    if (!project)
        return {};
    const TimelineDocument& timeline = project->timeline;
    QString out;
    out.reserve(int(timeline.clips.size() * 64 + timeline.zooms.size() * 64 + 4));
    SignatureList clips(out);
    for (const TimelineClip& clip : timeline.clips) {
        QString& s = clips.item();
        s += uuidString(clip.id);
        s += QLatin1Char(':');
        s += QString::number(clip.keyframes.size());
        s += QLatin1Char(':');
        appendNumber(s, clip.start.seconds);
        s += QLatin1Char(':');
        appendNumber(s, clip.duration.seconds);
    }
    out += QLatin1String("#z:");
    SignatureList zooms(out);
    for (const ZoomBlock& zoom : timeline.zooms) {
        QString& s = zooms.item();
        s += uuidString(zoom.id);
        s += QLatin1Char(':');
        appendNumber(s, zoom.range.start.seconds);
        s += QLatin1Char(':');
        appendNumber(s, zoom.range.end.seconds);
    }
    return out;
}

QString waveform(const VelotrineProject* project)
{
    if (!project)
        return {};
    const TimelineDocument& timeline = project->timeline;
    QString out;
    out.reserve(int(timeline.clips.size() * 96 + 64));
    SignatureList sounds(out);
    for (const TimelineClip& clip : timeline.clips) {
        if (!signatureSoundTrack(clip.track))
            continue;
        QString& s = sounds.item();
        appendPlayback(s, clip);
        s += QLatin1Char(':');
        s += enumName(clip.track);
    }
    out += QLatin1String("#v:");
    SignatureList pictures(out);
    for (const TimelineClip& clip : timeline.clips) {
        if (!signaturePictureKind(clip.kind))
            continue;
        const std::optional<QString> path = timelineClipMediaRelativePath(*project, clip);
        if (!path || MediaImportService::classify(*path) == MediaImportService::Kind::image)
            continue;
        appendPlayback(pictures.item(), clip);
    }
    out += QLatin1String("#s:");
    SignatureList main(out);
    for (const TimelineClip& clip : timeline.clips) {
        if (clip.track != TrackKind::screen || clip.layerIndex != 0 || clip.kind == ClipKind::group)
            continue;
        QString& s = main.item();
        appendNumber(s, clip.start.seconds);
        s += QLatin1Char(':');
        appendNumber(s, clip.duration.seconds);
        s += QLatin1Char(':');
        appendNumber(s, clip.sourceIn.seconds);
        s += QLatin1Char(':');
        appendNumber(s, clip.speed);
    }
    out += QLatin1String("#i:");
    out += QString::number(project->interactions.events.size());
    out += QLatin1Char(':');
    appendNumber(out, project->interactionSounds.volume);
    out += QLatin1Char(':');
    out += project->interactionSounds.clicksEnabled ? QLatin1String("true") : QLatin1String("false");
    out += QLatin1Char(':');
    out += project->interactionSounds.typingEnabled ? QLatin1String("true") : QLatin1String("false");
    return out;
}

} // namespace velotrine::TimelineSignatures
