#include "Features/Timeline/Panel/TimelineSignatures.h"

#include "Core/Models/TrackKind.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Timeline/Media/ClipMediaPreviews.h"
#include "Features/Timeline/Panel/TimelineClipMedia.h"

#include <array>
#include <charconv>
#include <cstring>

namespace velotrine::TimelineSignatures {

namespace {

// uuidString's text, written in place: the signatures name thousands of ids per edit.
void appendSignatureUuid(QString& out, const QUuid& id)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::array<uchar, 16> bytes { uchar(id.data1 >> 24), uchar(id.data1 >> 16), uchar(id.data1 >> 8),
        uchar(id.data1), uchar(id.data2 >> 8), uchar(id.data2), uchar(id.data3 >> 8), uchar(id.data3), id.data4[0],
        id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7] };
    std::array<char, 36> text {};
    std::size_t at = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        text[at++] = kHex[bytes[i] >> 4];
        text[at++] = kHex[bytes[i] & 0xF];
    }
    out += QLatin1StringView(text.data(), qsizetype(text.size()));
}

// shortestFractionalQText's text, written in place.
void appendSignatureNumber(QString& out, double value)
{
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const QLatin1StringView text(buffer.data(), qsizetype(result.ptr - buffer.data()));
    out += text;
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1String("inf"))
        && !text.contains(QLatin1String("nan")))
        out += QLatin1String(".0");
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

void appendNumber(QString& out, double value) { appendSignatureNumber(out, value); }

void appendPlayback(QString& out, const TimelineClip& clip)
{
    appendSignatureUuid(out, clip.id);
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
        appendSignatureUuid(s, clip.id);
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
        appendSignatureUuid(s, zoom.id);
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
    std::array<QString, 32> trackNames;
    SignatureList sounds(out);
    for (const TimelineClip& clip : timeline.clips) {
        if (!isAudioTrack(clip.track))
            continue;
        QString& s = sounds.item();
        appendPlayback(s, clip);
        s += QLatin1Char(':');
        QString& name = trackNames[std::size_t(clip.track)];
        if (name.isEmpty())
            name = enumName(clip.track);
        s += name;
    }
    out += QLatin1String("#v:");
    SignatureList pictures(out);
    // The blocks' own tests: a clip shows end frames and is not a still.
    const TimelineMediaByID byID = timelineMediaByID(*project);
    for (const TimelineClip& clip : timeline.clips) {
        const MediaReference* media = timelineClipMediaReference(*project, clip, &byID);
        const std::optional<QString> path = media && isSafeRelativePath(media->relativePath)
            ? std::optional<QString>(media->relativePath)
            : std::nullopt;
        if (!showsFilmstrip(clip, path) || isStillImageClip(clip, path))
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
