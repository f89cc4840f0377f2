#pragma once

#include "Core/Commands/LayerFlipAxis.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <memory>

namespace velotrine {

class EditorController;
class FreezeFrameCapture;

// Freeze frames, reverse, flip, speed, and the checks before a video's sound is extracted.
// Main thread.
class ClipOperationActions {
public:
    // Hands the checked extraction on: the media, its resolved source file, whether to place
    // the sound, and the clip to align it with.
    using ExtractionHandOff = std::function<void(const MediaReference&, const QString&, bool, const TimelineClip&)>;

    // No `capture` takes the stills from the decoded video.
    explicit ClipOperationActions(EditorController& controller, std::unique_ptr<FreezeFrameCapture> capture = {});
    ~ClipOperationActions();

    void freezeFrame();
    void reverseClips(const QList<QUuid>& clipIDs);
    void reverseSelectedClips();
    void flipClips(LayerFlipAxis axis, const QList<QUuid>& clipIDs);
    void flipSelectedClips(LayerFlipAxis axis);
    bool canFlipSelectedLayers() const;
    void setClipSpeeds(const QList<QUuid>& clipIDs, double speed);
    void extractAudioFromSelectedVideo(bool addToTimeline);
    void extractAudioFromVideo(const MediaReference& media, bool addToTimeline, const TimelineClip& alignTo);
    void setExtractionHandOff(ExtractionHandOff handOff) { m_handOff = std::move(handOff); }

    static constexpr double kFreezeHold = 1.5; // seconds

private:
    // The selection, else the focused clip.
    QList<QUuid> targetIDs() const;

    EditorController& m_controller;
    std::unique_ptr<FreezeFrameCapture> m_capture;
    ExtractionHandOff m_handOff;
};

} // namespace velotrine
