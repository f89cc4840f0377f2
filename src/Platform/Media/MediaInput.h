#pragma once

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpeg.h"

#include <QString>

namespace velotrine::ffmpeg {

// Opens a media file for reading as a plain local file only: the file protocol alone and
// a whitelist of container formats (mov/mp4/m4a, matroska/webm, mp3, wav, caf, aac, flac,
// ogg and still images). A crafted playlist or reference file cannot make FFmpeg read
// other files or the network. Reads the stream info too. Throws fileReadFailure's error
// when the file cannot be opened, VelotrineError::unreadableMedia "“name” is damaged and
// cannot be read as sound or picture." when its bytes are no container FFmpeg reads, and
// VelotrineError (missingMedia) with FFmpeg's reason on another failure.
InputContext openMediaInput(const QString& path);

// Why a media file could not be opened (errno): missingMedia(path) when nothing is there,
// else VelotrineError::unreadableMedia "“name” cannot be read: permission denied." (the
// system's reason).
VelotrineError fileReadFailure(const QString& path, int errorNumber);

// The error of a reader or decoder of `path`: missingMedia with "<path> (<reason>)", and
// FFmpeg's text for `code` after the reason when it is negative.
VelotrineError mediaInputFailure(const QString& path, const QString& reason, int code = 0);

// The decoder of `stream` of a file opened with openMediaInput, configured from the stream's
// parameters and time base and opened; `threadCount` 0 lets FFmpeg choose, and frame and
// slice threads are both allowed. `what` names the stream in the message ("audio",
// "video"). Throws VelotrineError (missingMedia) naming `path` and the reason.
CodecContext openStreamDecoder(const QString& path, const AVStream* stream, const QString& what, int threadCount = 0);

// The comma-separated container whitelist used by openMediaInput.
const char* mediaFormatWhitelist();

} // namespace velotrine::ffmpeg
