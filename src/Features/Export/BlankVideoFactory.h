#pragma once

#include <QString>

#include <stop_token>

namespace velotrine {

// The plate a video export composes on when the project has no screen recording: an H.264
// movie of the canvas size in one opaque colour.
namespace BlankVideoFactory {

// Writes `path` (its folder made when missing; an older file replaced only once the new one
// is complete): the frame rate held to 12...60 (not a number: 60), the duration at least
// 0.25 s, sides even and at least 2, ceil((duration + 2 / rate) × rate) frames (two more
// than the duration, so the composition never runs past the plate), 1 Mbit/s with a key frame
// every rate frames. The colour is read by the shared colour-string rules; unreadable or
// transparent gives black, alpha is dropped. Runs on the calling thread (a worker).
// Throws VelotrineError::exportFailed ("Could not create a canvas video plate" when the
// folder or the writer cannot be made, else the writer's reason), or cancelled when `stop`
// is requested between frames.
void make(double durationSeconds, std::int64_t width, std::int64_t height, const QString& colorHex, double frameRate,
    const QString& path, std::stop_token stop = {});

// The frames make() writes for a duration and a frame rate (both as make() holds them).
std::int64_t frameCount(double durationSeconds, double frameRate);

} // namespace BlankVideoFactory

} // namespace velotrine
