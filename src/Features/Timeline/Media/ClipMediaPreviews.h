#pragma once

#include "Core/Models/TimelineDocument.h"
#include "Features/Timeline/FilmstripEnds.h"
#include "Features/Timeline/Media/ClipMediaFiles.h"
#include "Features/Timeline/Panel/TimelineClipPreviewSource.h"
#include "Features/Timeline/TimelineFilmstripCropOverlay.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velotrine {

class FilmstripCache;
class TimelinePanelModel;
class WaveformCache;
struct TimelineClip;
struct TimelinePanelInputs;

// Whether a clip of a picture kind shows end frames, given the file its media resolves to
// (none: no file). The blocks and the panel's waveform signature decide through these.
bool showsFilmstrip(const TimelineClip& clip, const std::optional<QString>& mediaPath);
// Image and freeze-frame clips, and clips whose file is a picture.
bool isStillImageClip(const TimelineClip& clip, const std::optional<QString>& mediaPath);

// A clip's end frames as the caches hold them: the key each was looked up under, the picture
// (null while loading) and whether it shows mirrored.
struct ClipFilmstripFrames {
    struct End {
        QString key;
        QImage image;
        bool mirrored = false;
        bool operator==(const End&) const = default;
    };
    End first;
    End last;
    bool operator==(const ClipFilmstripFrames&) const = default;

    // The pictures as they show, mirrored where they are.
    FilmstripEnds ends(std::optional<TimelineFilmstripCropOverlay> cropOverlay = std::nullopt) const;
};

// What the clip blocks draw of their media, answered at once from the two preview caches;
// what is missing is asked for and shows on a later paint, when the cache's change has
// repainted the lanes. A file that is not a regular one (a FIFO, a device, a folder) is asked
// for nothing. Also the panel's prefetch source. Main thread.
class ClipMediaPreviews : public TimelineClipPreviewSource {
public:
    using Inputs = std::function<const TimelinePanelInputs&()>;
    ClipMediaPreviews(WaveformCache& waveforms, FilmstripCache& filmstrips, Inputs inputs);
    // Over the model's caches and inputs; `model` outlives this.
    explicit ClipMediaPreviews(TimelinePanelModel& model);

    // Starts a paint or a prefetch over the inputs as they are now.
    void beginPass();
    ClipMediaFiles& files() { return m_files; }
    const ClipMediaFiles& files() const { return m_files; }
    // Advances with every waveform the cache takes in or drops.
    int waveformGeneration() const;
    WaveformCache& waveforms() const { return m_waveforms; }
    FilmstripCache& filmstrips() const { return m_filmstrips; }

    // None: the clip has no filmstrip; ends with null pictures: not loaded yet.
    std::optional<ClipFilmstripFrames> filmstripFrames(const TimelineClip& clip);
    std::optional<TimelineFilmstripCropOverlay> filmstripCropOverlay(const TimelineClip& clip) const;
    // The levels of the clip's source window (the click pseudo-waveform on the interaction
    // sounds track); none while not loaded or without a file; empty for silence.
    std::optional<std::vector<float>> waveformSamples(const TimelineClip& clip);
    std::optional<std::vector<float>> waveformSamples(const QString& path, double sourceIn, double sourceDuration);
    // The sound drawn along a video's filmstrip: its extracted sound on the timeline, in the
    // media list, else its own; none when all are silent (at most 0.04) or not loaded.
    std::optional<std::vector<float>> embeddedWaveformSamples(const TimelineClip& clip);
    // 0 on a hidden track or lane; `positions` (the clip index's) spares the walk.
    double waveformAmplitude(const TimelineClip& clip, const TimelineDocument::ClipIndex* positions = nullptr) const;
    QString waveformRevision(const TimelineClip& clip) const;
    // Stores the click pseudo-waveforms of the interaction-sounds clips that lack theirs; run
    // before painting, never while painting.
    void storeInteractionWaveforms();

    // The prefetch.
    void beginRequests() override { beginPass(); }
    void requestAudioWaveform(const TimelineClip& clip, double sourceIn, double sourceDuration) override;
    void requestInteractionWaveform(const TimelineClip& clip) override;
    void requestPictureEnds(const TimelineClip& clip) override;

    // The source window of a clip: from max(sourceIn, 0), max(0.05, speed) x duration long,
    // at least 0.001 s.
    static std::pair<double, double> sourceWindow(const TimelineClip& clip);

    static constexpr double kMaxPixel = 96;
    static constexpr double kMaxAmplitude = 1.75;
    static constexpr double kAmplitudeWithoutProject = 0.55;
    static constexpr double kAudibleLevel = 0.04;

    // Whether a waveform asked for since the last call is still on its way (cleared by the call).
    bool takeWaveformPending() { return std::exchange(m_waveformPending, false); }

private:
    const VelotrineProject* project() const;
    QString package() const;

    struct RevisionParts {
        std::array<double, 6> fields {};
        QString head;
        QString tail;
    };
    // Per project value: a revision is rebuilt only for a clip whose fields changed.
    mutable QHash<QUuid, RevisionParts> m_revisionParts;
    mutable std::uint64_t m_revisionStamp = 0;
    bool m_waveformPending = false;

    WaveformCache& m_waveforms;
    FilmstripCache& m_filmstrips;
    Inputs m_inputs;
    ClipMediaFiles m_files;
};

} // namespace velotrine
