#include "Core/Timeline/CompositionRuns.h"
#include "Core/Timeline/TimelineCompositionBuilder.h"
#include "Core/Utilities/EnumNames.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace velotrine::TimelineCompositionBuilder {

using namespace compositionruns;

namespace {

enum class RunVolumes { omitted, printed };

// Fixed notation like "%.Nf", never with a decimal comma.
void appendFixed(std::string& out, double value, int decimals)
{
    std::array<char, 64> buffer {};
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        out.append(buffer.data(), result.ptr);
    else
        out += std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
}

void appendFlag(std::string& out, bool flag) { out += flag ? '1' : '0'; }

// A picture or audio run's source and timeline spans, each followed by a comma.
template <typename Run> void appendRunTimes(std::string& out, const Run& run)
{
    for (double seconds : { run.sourceIn, run.sourceDuration, run.timelineStart, run.timelineDuration }) {
        appendFixed(out, seconds, 4);
        out += ',';
    }
}

void appendPictureRuns(std::string& out, const std::vector<ClipTiming>& clips)
{
    bool first = true;
    for (const PictureRun& run : coalesceContinuousPictureRuns(clips)) {
        if (!first)
            out += ';';
        first = false;
        appendRunTimes(out, run);
        appendFlag(out, run.holdsFrame);
    }
}

// The audible clips (no freeze frames, not muted, louder than 0.0001) as audio runs.
void appendAudioRuns(std::string& out, std::vector<ClipTiming> clips, RunVolumes volumes)
{
    if (volumes == RunVolumes::omitted) {
        for (ClipTiming& clip : clips)
            clip.volume = 1.0;
    }
    sortByStart(clips);
    bool first = true;
    for (const AudioRun& run : coalesceContinuousAudioRuns(clips)) {
        if (!first)
            out += ';';
        first = false;
        appendRunTimes(out, run);
        if (volumes == RunVolumes::printed) {
            appendFixed(out, double(run.volume), 3);
            out += ',';
        }
        appendFlag(out, run.changePitch);
    }
}

bool isAudibleForSignature(const TimelineClip& clip)
{
    return clip.kind != ClipKind::freezeFrame && !clip.isMuted && clip.volume > kAudibleThreshold;
}

bool isCameraOrBroll(const TimelineClip& clip)
{
    return clip.track == TrackKind::broll || clip.kind == ClipKind::broll || clip.track == TrackKind::camera
        || clip.kind == ClipKind::cameraVideo
        || (clip.track == TrackKind::screen && clip.layerIndex > 0 && clip.kind != ClipKind::group);
}

// Everything both signatures print, gathered in one pass over the clips.
struct SignatureInput {
    std::vector<ClipTiming> mainScreen; // all main screen clips (pictures)
    std::vector<ClipTiming> mainScreenAudio; // their audible ones
    std::vector<ClipTiming> systemAudio;
    bool hasSystemAudio = false;
    std::vector<ClipTiming> clicks;

    struct MediaGroup {
        QUuid mediaID;
        std::vector<ClipTiming> audible;
    };
    std::vector<MediaGroup> microphone;
    std::vector<MediaGroup> cameraAndBroll;
    std::vector<MediaGroup> musicAndEffects;
};

void addToGroup(std::vector<SignatureInput::MediaGroup>& groups, QHash<QUuid, std::size_t>& index,
    const TimelineClip& clip, bool audible)
{
    if (!clip.mediaID)
        return;
    auto found = index.constFind(*clip.mediaID);
    if (found == index.cend()) {
        found = index.insert(*clip.mediaID, groups.size());
        groups.push_back({ *clip.mediaID, {} });
    }
    if (audible)
        groups[*found].audible.push_back(timingOf(clip));
}

SignatureInput gather(const QList<TimelineClip>& clips)
{
    SignatureInput input;
    QHash<QUuid, std::size_t> microphone, cameraAndBroll, musicAndEffects;
    for (const TimelineClip& clip : clips) {
        const bool audible = isAudibleForSignature(clip);
        if (clip.isPrimaryMainPicture()) {
            input.mainScreen.push_back(timingOf(clip));
            if (audible)
                input.mainScreenAudio.push_back(timingOf(clip));
        }
        if (clip.track == TrackKind::systemAudio) {
            input.hasSystemAudio = true;
            if (audible)
                input.systemAudio.push_back(timingOf(clip));
        }
        if (clip.track == TrackKind::microphone)
            addToGroup(input.microphone, microphone, clip, audible);
        if (isCameraOrBroll(clip))
            addToGroup(input.cameraAndBroll, cameraAndBroll, clip, audible);
        if (clip.track == TrackKind::music || clip.track == TrackKind::soundEffects)
            addToGroup(input.musicAndEffects, musicAndEffects, clip, audible);
        if (clip.track == TrackKind::interactionSounds && audible) {
            ClipTiming timing = timingOf(clip);
            timing.sourceIn = std::max(timing.start, 0.0);
            timing.speed = 1.0;
            input.clicks.push_back(timing);
        }
    }
    sortByStart(input.mainScreen);
    return input;
}

using MediaNames = QHash<QUuid, QString>;

MediaNames mediaNames(const QList<MediaReference>& media)
{
    MediaNames names;
    for (const MediaReference& reference : media) {
        if (!names.contains(reference.id))
            names.insert(reference.id, reference.relativePath);
    }
    return names;
}

void appendPerMedia(std::string& out, const std::vector<SignatureInput::MediaGroup>& groups, const MediaNames& names,
    RunVolumes volumes)
{
    // Ordered by the canonical id text, whatever the names printed.
    std::vector<std::pair<QString, const SignatureInput::MediaGroup*>> ordered;
    ordered.reserve(groups.size());
    for (const SignatureInput::MediaGroup& group : groups)
        ordered.emplace_back(uuidString(group.mediaID), &group);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool first = true;
    for (const auto& [idText, group] : ordered) {
        if (!first)
            out += '|';
        first = false;
        const auto name = names.constFind(group->mediaID);
        out += (name == names.cend() ? idText : *name).toStdString();
        out += ':';
        appendAudioRuns(out, group->audible, volumes);
    }
}

void appendHidden(std::string& out, const QList<TrackKind>& hiddenTracks, const QStringList& hiddenLanes)
{
    std::vector<std::string> entries;
    entries.reserve(std::size_t(hiddenTracks.size() + hiddenLanes.size()));
    for (TrackKind track : hiddenTracks)
        entries.push_back(enumName(track).toStdString());
    for (const QString& lane : hiddenLanes)
        entries.push_back(lane.toStdString());
    // Byte order of UTF-8 is code point order.
    std::sort(entries.begin(), entries.end());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ',';
        out += entries[i];
    }
}

// The audio sections shared by both signatures ("sys:" to "h:").
void appendAudioSections(std::string& out, const SignatureInput& input, const MediaNames& names,
    const QList<TrackKind>& hiddenTracks, const QStringList& hiddenLanes, RunVolumes volumes)
{
    out += "sys:";
    appendAudioRuns(out, input.hasSystemAudio ? input.systemAudio : input.mainScreenAudio, volumes);
    out += "#mic:";
    appendPerMedia(out, input.microphone, names, volumes);
    out += "#br:";
    appendPerMedia(out, input.cameraAndBroll, names, volumes);
    out += "#ms:";
    appendPerMedia(out, input.musicAndEffects, names, volumes);
    out += "#clk:";
    appendAudioRuns(out, input.clicks, volumes);
    out += "#h:";
    appendHidden(out, hiddenTracks, hiddenLanes);
}

} // namespace

QString compositionTopologySignature(const QList<TimelineClip>& clips, const QList<MediaReference>& media,
    const QList<TrackKind>& hiddenTracks, const QStringList& hiddenLanes, bool clicksEnabled, bool typingEnabled)
{
    const SignatureInput input = gather(clips);
    std::string out;
    out.reserve(256 + std::size_t(clips.size()) * 96);
    out += "pic:";
    appendPictureRuns(out, input.mainScreen);
    out += '#';
    appendAudioSections(out, input, mediaNames(media), hiddenTracks, hiddenLanes, RunVolumes::omitted);
    out += "#c:";
    appendFlag(out, clicksEnabled);
    out += ':';
    appendFlag(out, typingEnabled);
    return QString::fromStdString(out);
}

QString audioGainTopologySignature(const QList<TimelineClip>& clips, const QList<MediaReference>& media,
    const QList<TrackKind>& hiddenTracks, const QStringList& hiddenLanes, double clickVolume)
{
    const SignatureInput input = gather(clips);
    std::string out;
    out.reserve(256 + std::size_t(clips.size()) * 112);
    appendAudioSections(out, input, mediaNames(media), hiddenTracks, hiddenLanes, RunVolumes::printed);
    out += "#cv:";
    appendFixed(out, clickVolume, 3);
    return QString::fromStdString(out);
}

} // namespace velotrine::TimelineCompositionBuilder
