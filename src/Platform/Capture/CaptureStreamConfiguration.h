#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <optional>

namespace velotrine {

// What a screen capture records: a whole display (or a region of it, through the
// configuration's sourceRect) or one window. Rectangles are global top-left pixels.
struct CaptureContentFilter {
    enum class Kind { display, window };

    Kind kind = Kind::display;
    std::optional<std::uint32_t> displayID; // display capture: the display, for naming it
    QRectF displayFrame; // display capture: where the display lies
    std::uint32_t windowID = 0; // window capture: the X11 window
    // Windows of this application to leave out of a display capture. A root-window grab
    // cannot leave windows out, so the X11 source records them all.
    QList<std::uint32_t> excludedWindowIDs;
    // The captured content's frame: the display frame, or the window's frame when the
    // filter was made.
    QRectF contentRect;
    double pointPixelScale = 1; // pixels per point; 1 on X11

    bool operator==(const CaptureContentFilter&) const = default;
};

// How a screen capture records. The capture session writes the size, frame interval, queue
// depth and audio values by its own rules when it starts.
struct CaptureStreamConfiguration {
    int width = 0; // output size in pixels; the content is scaled to fit
    int height = 0;
    double minimumFrameIntervalSeconds = 1.0 / 30; // the grab interval
    int queueDepth = 6; // frames waiting for the encoder at most
    // A region of the display to record, in pixels relative to the display's top-left corner.
    std::optional<QRectF> sourceRect;
    bool showsCursor = false; // the X11 grab never contains the pointer
    bool capturesAudio = false;
    int sampleRate = 48000;
    int channelCount = 2;
    // Asks to leave the application's own sounds out of system audio. The monitor of
    // PulseAudio's default sink carries every stream, so on Linux they are recorded too.
    bool excludesCurrentProcessAudio = true;

    bool operator==(const CaptureStreamConfiguration&) const = default;
};

// The whole-pixel area of the screen a display or region capture reads: the region (or the
// whole display) clamped to the display and to `screenBounds`. A display frame that is
// empty stands for the whole screen. Throws SystemError for a region with a non-finite
// value or one that lies outside the display. Pure.
QRect captureArea(
    const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration, const QRect& screenBounds);

} // namespace velotrine
