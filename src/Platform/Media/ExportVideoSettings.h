#pragma once

#include "Core/Models/ExportSettings.h"
#include "Platform/Media/EncoderSettings.h"

#include <cstdint>

namespace velotrine {

// The encoder settings of a movie export. Pure; any thread.
namespace ExportEncoder {

// The frame rate the encoder is told: 12...120 (not a number counts as 30).
double encoderFrameRate(const ExportSettings& settings);

// The output frame rate of the composition: the settings' rate to the nearest integer,
// halves away from zero, at least 1. Frames come at 1 / that rate.
int compositionFrameRate(double frameRate);

// Bits per second: the largest of width × height × (2 web, 5 balanced, 8 high, 12 lossless),
// the settings' bit rate (at least 2 Mbit/s) and 2 Mbit/s.
std::int64_t averageBitRate(const ExportSettings& settings, std::int64_t width, std::int64_t height);

// The video encoder: H.264 Main for `web` (whatever the codec asked), HEVC Main for `hevc`,
// else H.264 High; ProRes 422 or 4444 for those codecs. Even sizes (at least 2), one key
// frame per second at the encoder frame rate, no B-frames, BT.709 (the writer's tags).
VideoEncoderSettings videoOutputSettings(const ExportSettings& settings, std::int64_t width, std::int64_t height);

// The settings the H.264/HEVC writer falls back to when the encoder cannot open: the same with
// quality `web` and `hevc` turned into `h264` (H.264 Main at the web bit rate).
ExportSettings fallbackSettings(const ExportSettings& settings);

// A QuickTime movie for `mov` and for ProRes (also into an ".mp4" file); MPEG-4 otherwise.
MovieContainer movieContainer(const ExportSettings& settings);

// The whole writer: the container, the video, AAC 48 kHz stereo 192 kbit/s when `withAudio`,
// the index first for the `web` quality (and for ProRes into `mp4`, as its export preset
// does), written beside the destination and renamed on success.
MovieWriterSettings movieWriterSettings(
    const ExportSettings& settings, std::int64_t width, std::int64_t height, bool withAudio);

} // namespace ExportEncoder

} // namespace velotrine
