#pragma once

#include <QString>

#include <utility>

namespace velotrine {

// Plain audio for the recognisers: a media file used as it is or converted to M4A, its
// duration, and any time range of its audio as a new M4A. Every file made here is the
// caller's to remove; each is named "velotrine-transcribe-<UUID>.m4a" in the temporary
// folder. Blocking; any thread (the transcription's worker). Failures raised here are
// VelotrineError (transcriptionFailed); the media engine's pass through.
namespace TranscriptionAudio {

inline constexpr double kShortestDuration = 0.1;
inline constexpr int kProxyMaxEdge = 720;
inline constexpr char kTemporaryPrefix[] = "velotrine-transcribe-";

// m4a, caf, wav, aac, mp3, aiff and aif (any letter case) are read as they are.
bool isPlainAudioFile(const QString& path);

// `path` itself for a plain audio file, else its whole audio exported to a new M4A (the
// proxy rule of exportSlice applies).
QString ensureAudioFile(const QString& path);

// The file's duration from its header, at least kShortestDuration.
double mediaDuration(const QString& path);

// [start, end] of the file's audio as a new M4A. A movie without sound fails with "This
// file has no audio to transcribe.", except a .mov in a package's Media/ folder, which is
// served from the package's 720 edit proxy when that has sound. A failed export leaves no
// file.
QString exportSlice(const QString& path, double start, double end);

// A new path "<prefix><run>-<UUID><suffix>" in the temporary folder, <run> this process's run
// (TemporaryRunLock). A killed run cannot remove its own files (a mix of two hours takes
// 700 MB), so the files of this user with `prefix` there go first: those of a run that has
// ended whatever their age, those named the older way "<prefix><UUID>.<extension>" once older
// than kStaleTemporaryAgeSeconds. Throws VelotrineError (transcriptionFailed) when the run's
// lock cannot be made.
inline constexpr qint64 kStaleTemporaryAgeSeconds = 24 * 60 * 60;
QString temporaryFilePath(const QString& prefix, const QString& suffix);

// Removes a temporary file when the call that made it ends, however it ends; an empty path
// removes nothing.
struct RemovedAtExit {
    QString path;
    RemovedAtExit() = default;
    explicit RemovedAtExit(QString file)
        : path(std::move(file))
    {
    }
    RemovedAtExit(const RemovedAtExit&) = delete;
    RemovedAtExit& operator=(const RemovedAtExit&) = delete;
    ~RemovedAtExit();
};

} // namespace TranscriptionAudio

} // namespace velotrine
