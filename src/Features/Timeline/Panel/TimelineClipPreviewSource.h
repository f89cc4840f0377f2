#pragma once

namespace velotrine {

struct TimelineClip;

// Where the panel asks for the previews the clip blocks will draw: the waveform of a sound
// clip's source window, the click pseudo-waveform, and a picture clip's end frames with its
// embedded waveform. Each call only requests; the caches ignore what they have or are loading.
// Main thread.
class TimelineClipPreviewSource {
public:
    virtual ~TimelineClipPreviewSource() = default;
    // Before a round of requests: files are looked at afresh.
    virtual void beginRequests() { }
    virtual void requestAudioWaveform(const TimelineClip& clip, double sourceIn, double sourceDuration)
    {
        (void)clip;
        (void)sourceIn;
        (void)sourceDuration;
    }
    virtual void requestInteractionWaveform(const TimelineClip& clip) { (void)clip; }
    virtual void requestPictureEnds(const TimelineClip& clip) { (void)clip; }
};

} // namespace velotrine
