#pragma once

#include "Core/Media/AudioMix.h"
#include "Core/Media/Composition.h"
#include "Core/Media/MediaProbe.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/TrackKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace velotrine {

// Turns a timeline into the composition that the preview plays and the export renders: the
// main screen lane as one video track, one video track per overlay clip, and the audio lanes
// with their volume automation; plus the two signatures that tell the preview when to build
// it again.
//
// The operations fill a Composition owned by the caller (see Composition.h and AudioMix.h
// for what the result means). They probe media through the given MediaProbe and block while
// it reads; the composition is a value, so callers build it off the main thread (for
// example inside QtConcurrent::run) and hand the finished value back. One composition must
// not be built from two threads at once. Times on the timeline are seconds; every time that
// reaches the composition is first rounded to ticks of 1/600 s.
//
// Runs are laid at their own timeline times: the end of each run is its own end rounded to a
// tick, never the sum of rounded lengths, and a gap is filled for exactly its length. So the
// picture, the sound, the zoom and the cursor stay together however many cuts there are.
namespace TimelineCompositionBuilder {

struct ScreenVideoTrack {
    int trackId = 0;
    CompositionTicks duration = 0; // the end of the laid track
};

// Lays the main screen lane (screen track, layer 0, no groups; `clips` may hold every clip
// of the timeline) as one video track cut from `sourcePath`, the recording or its proxy:
// continuous clips of one speed become one run; freeze frames hold one frame; a reversed clip
// is a run of its own, laid in forward source order; the time before
// and between runs holds a frame (the source's first frame before the first run, else the
// frame 1/30 s before the end of the previous run). A run that starts inside the previous
// one loses its overlapping head, so nothing after it moves. Media is never stretched: a run
// whose source ends first holds its last frame for the rest. Without main screen clips the
// whole recording is laid at its own speed, its last frame held until
// `fallbackDurationSeconds` when that is more than 0.02 s longer. The track carries the
// source's preferred transform.
// Throws the probe's error, and VelotrineError::exportFailed with "Video track unavailable"
// (no video track), "Video track is empty" (0.001 s or less) or "Timeline has no screen
// duration" (under 0.05 s laid). The track added before an error stays.
ScreenVideoTrack insertScreenVideo(Composition& composition, const MediaProbe& probe, const QString& sourcePath,
    const QList<TimelineClip>& clips, std::optional<double> fallbackDurationSeconds);

// Adds one video track for each webcam, b-roll, extra-view and picture-in-picture clip that
// has usable video media, each clip at its own timeline time, and returns the track id of
// each clip that got one. The export reads the file under the package (its 720 edit proxy
// when the file cannot be used); the preview (`previewProxyMaxEdge` set) plays an imported
// file that exists, else the edit proxy of that edge when it exists, else the file. A media
// path the package refuses gives no file. Reversed clips, the main picture, images and clips
// whose media cannot be used get no track. Never throws.
QHash<QUuid, int> insertOverlayVideos(Composition& composition, const MediaProbe& probe, const QString& packageURL,
    const QList<TimelineClip>& clips, const QList<MediaReference>& media,
    std::optional<int> previewProxyMaxEdge = std::nullopt);

// The package-relative path of the edit proxy of a media file for a proxy long edge:
// "Proxies/Imported/" + relativePath with "/" → "__" then " " → "_" + "_" + the proxy height
// (540 for an edge up to 600, 720 up to 900, else 1080) + ".mov".
QString editProxyRelativePath(const QString& relativePath, int proxyMaxEdge = 720);
// The proxy height for a proxy long edge, as above.
int editProxyHeight(int proxyMaxEdge);

// One known file played on its own track: the system audio, the microphone recording, the
// click soundtrack.
struct AudioLane {
    QString path;
    float volume = 1; // multiplied into every run; 0.0001 or less: the lane is not built
    // The clips that cut the file; absent: the lane follows the mirror clips; empty: the
    // whole file plays from time 0.
    std::optional<QList<TimelineClip>> clips;
};

// Lays a lane's file (its first audio stream). Runs get volume ramps of run volume × lane
// volume (at most 2); gaps, muted and silent clips and the tail up to `composedDuration` are
// empty with volume 0; before the first clip the volume is 0. A run that overlaps the
// previous one goes to a further track of the same file, so nothing after it moves. Returns
// the parameters of every track laid (none when nothing plays: a silent lane, no audio track,
// only muted or freeze-frame clips). In whole-file mode the lane volume is set as it is.
// Throws the probe's error.
std::vector<AudioMixInputParameters> insertAudioLane(Composition& composition, const MediaProbe& probe,
    const AudioLane& lane, const QList<TimelineClip>& mirrorClips, CompositionTicks composedDuration);

// Lays the clips that `matching` selects (unmuted and audible), one file per group of clips
// with the same media, on tracks of their own (more than one where runs overlap). Media
// missing from `media` or from the package is skipped; a probe error ends the call with that
// error. Groups are laid in the order their first clip appears.
std::vector<AudioMixInputParameters> insertClipAudioLanes(Composition& composition, const MediaProbe& probe,
    const QString& packageURL, const QList<MediaReference>& media, const QList<TimelineClip>& clips,
    const std::function<bool(const TimelineClip&)>& matching);

// The selections the preview, the export and the transcript mix use.
bool isMicrophoneLaneClip(const TimelineClip& clip);
bool isBrollLaneClip(const TimelineClip& clip);
bool isMusicLaneClip(const TimelineClip& clip);
std::vector<AudioMixInputParameters> insertBrollAudioLanes(Composition& composition, const MediaProbe& probe,
    const QString& packageURL, const QList<MediaReference>& media, const QList<TimelineClip>& clips);
std::vector<AudioMixInputParameters> insertMusicAndSfxAudioLanes(Composition& composition, const MediaProbe& probe,
    const QString& packageURL, const QList<MediaReference>& media, const QList<TimelineClip>& clips);

// What decides the tracks and time mapping of the composition: picture runs, audio runs
// without volumes, hidden tracks and lanes, and the click and typing switches. Pure, any
// thread, locale-free.
QString compositionTopologySignature(const QList<TimelineClip>& clips, const QList<MediaReference>& media,
    const QList<TrackKind>& hiddenTracks, const QStringList& hiddenLanes, bool clicksEnabled, bool typingEnabled);

// What decides the audio mix: audio runs with volumes, hidden tracks and lanes, and the click
// volume. Pure, any thread, locale-free.
QString audioGainTopologySignature(const QList<TimelineClip>& clips, const QList<MediaReference>& media,
    const QList<TrackKind>& hiddenTracks, const QStringList& hiddenLanes, double clickVolume);

} // namespace TimelineCompositionBuilder

} // namespace velotrine
