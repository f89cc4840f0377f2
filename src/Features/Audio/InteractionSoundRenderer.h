#pragma once

#include "Core/Audio/AudioEnergyEnvelope.h"
#include "Core/Models/InteractionSoundSettings.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Features/Audio/InteractionSoundBank.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace velotrine {

// Recording time to timeline time and back through the screen clips; none when the time
// falls outside them. Callers pass the timeline's mapper.
struct InteractionSoundTimeMapping {
    using Map = std::function<std::optional<double>(double seconds, const QList<TimelineClip>& screenClips)>;
    Map timelineTime; // recording seconds to timeline seconds
    Map sourceTime; // timeline seconds to recording seconds
};

// The package's click and typing soundtrack, `Audio/clicks.caf` (48 kHz stereo float), and
// `Audio/clicks.fingerprint`, the text of what it was rendered from. Stateless; any thread.
// Calls for one package are serialised (a process-wide lock per canonical package path).
namespace InteractionSoundRenderer {

inline constexpr int kSampleRate = 48000;

// The length the soundtrack is asked for: the timeline's, or the laid screen lane's when that
// is longer (without screen clips the recording plays whole). The preview and the export both
// ask for it, so switching between them never renders the file again.
double soundtrackSeconds(double timelineSeconds, double screenLaneSeconds);

enum class MixKind { click, doubleClick, typing };

struct ScheduledSound {
    double time = 0; // timeline seconds of the sample's first frame
    MixKind mix = MixKind::click;
    bool operator==(const ScheduledSound&) const = default;
};

// The soundtrack's path when the package has one for these inputs (rendered now when its
// fingerprint differs), none when there is nothing to play. Throws VelotrineError
// (exportFailed) when a folder or file cannot be made; the old fingerprint is removed
// before rendering, so a failure never leaves a fingerprint beside a different file. `media` is
// the project's media list: a tagged file of an older naming that it names stays.
std::optional<QString> ensureClickFile(const QString& packageURL, double durationSeconds, const InteractionTrack& track,
    const InteractionSoundSettings& settings, const QList<TimelineClip>& screenClips,
    const QList<MediaReference>& media, const InteractionSoundTimeMapping& mapping,
    InteractionSoundBank& bank = InteractionSoundBank::shared());

// Renders and writes the soundtrack at `path` (temporary file, then renamed); false when
// nothing was written. An empty `packageURL` turns snapping off.
bool writeSoundtrack(const QString& path, double durationSeconds, const InteractionTrack& track,
    const InteractionSoundSettings& settings, const QList<TimelineClip>& screenClips, const QString& packageURL,
    const InteractionSoundTimeMapping& mapping, InteractionSoundBank& bank = InteractionSoundBank::shared());

// The fingerprint text: styles, tenths of the duration, the screen-clip hash and a digest of
// the sounds scheduled (before snapping).
QString fingerprint(double durationSeconds, const InteractionTrack& track, const InteractionSoundSettings& settings,
    const QList<TimelineClip>& screenClips, const InteractionSoundTimeMapping& mapping);
// Stable 64-bit FNV-1a of the screen-clip text (the clips' bit patterns), as signed.
std::int64_t screenClipHash(const QList<TimelineClip>& screenClips);
std::int64_t scheduleDigest(const std::vector<ScheduledSound>& schedule);

// The sounds the events make, in event order, at timeline times less 0.08 s (at least 0).
std::vector<ScheduledSound> schedule(const InteractionTrack& track, const InteractionSoundSettings& settings,
    const QList<TimelineClip>& screenClips, const InteractionSoundTimeMapping& mapping);
// Clicks moved onto nearby transients of the recording's system audio.
std::vector<ScheduledSound> snapClicks(const std::vector<ScheduledSound>& sounds, const QString& packageURL,
    const QList<TimelineClip>& screenClips, const InteractionSoundTimeMapping& mapping);
std::vector<ScheduledSound> snapClicks(const std::vector<ScheduledSound>& sounds,
    const std::optional<AudioEnergyEnvelope>& envelope, const QList<TimelineClip>& screenClips,
    const InteractionSoundTimeMapping& mapping);
std::optional<AudioEnergyEnvelope> systemAudioEnvelope(const QString& packageURL);
// Deletes the soundtracks of an older naming ("clicks-<tag>.caf") from the package's Audio
// folder, except those an entry of `media` names (an earlier undo gave one such a name).
void removeLegacyTaggedClickFiles(const QString& packageURL, const QList<MediaReference>& media);

// Mixes the schedule into `frameCount` interleaved stereo frames and hands them to `sink` in
// runs of at most `chunkFrames`; the frames are the same for every chunk size.
void mixChunks(const std::vector<ScheduledSound>& sounds, const std::optional<InteractionSoundBank::Buffer>& click,
    const std::vector<InteractionSoundBank::Buffer>& slices, qint64 frameCount, qint64 chunkFrames,
    const std::function<void(const float* interleaved, qint64 frames)>& sink);

} // namespace InteractionSoundRenderer

} // namespace velotrine
