#pragma once

#include "Platform/Capture/AudioCaptureSource.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace velotrine {

class MovieWriter;

// A finished narration take, inside the package under Audio/Generated.
struct VoiceoverTake {
    QString url;
    double duration = 0; // at least 0.2 s
    double timelineStart = 0; // at least 0

    bool operator==(const VoiceoverTake&) const = default;
};

// A take that was recorded but could not be moved into the package: why, and where its file
// stays (nothing of the user's recording is deleted).
struct VoiceoverMoveFailure {
    QString reason;
    QString keptPath;

    bool operator==(const VoiceoverMoveFailure&) const = default;
};

// Records narration from the default microphone as AAC (48 kHz mono, 128 kbit/s) into a
// temporary file, and on stop moves it into the package as
// Audio/Generated/voiceover-<UUID>.m4a. Main thread; the sound arrives on the sound
// system's thread and is encoded there under a lock.
//
// States: idle <-> recording. start() discards a running take first; stop() and cancel()
// return to idle from either state.
class VoiceoverRecorder : public QObject {
    Q_OBJECT

public:
    using OpenMicrophone = std::function<std::unique_ptr<AudioCaptureSource>()>;

    // `openMicrophone` opens the input (the default microphone at 48 kHz mono when none).
    explicit VoiceoverRecorder(OpenMicrophone openMicrophone = {}, QObject* parent = nullptr);
    ~VoiceoverRecorder() override;

    bool isRecording() const { return m_isRecording; }
    const std::optional<QDateTime>& startedAt() const { return m_startedAt; }
    double timelineStart() const { return m_timelineStart; }
    // Seconds of sound the running take holds so far; 0 while idle.
    double recordedSeconds() const;

    // Throws the sound system's error when the microphone cannot be opened, and
    // VelotrineError::recordingFailed("Could not start the microphone recorder.") when the
    // file cannot be written.
    void start(const QString& packageURL, double atTimeline);
    // The take, or none when nothing was recording, its writer failed or did not complete the
    // file (the file is then deleted), or the file could not be moved in: then the file stays
    // where it was recorded and `failure`, when given, says why and where.
    std::optional<VoiceoverTake> stop(std::optional<VoiceoverMoveFailure>* failure = nullptr);
    // Ends the take and deletes its file.
    void cancel();

signals:
    void recordingChanged();

private:
    struct Take;
    // Stops the take's sound and completes its file; false (and the file removed) when the
    // writer failed or could not complete it.
    bool endTake();

    OpenMicrophone m_openMicrophone;
    bool m_isRecording = false;
    std::optional<QDateTime> m_startedAt;
    double m_timelineStart = 0;
    std::shared_ptr<Take> m_take; // with its source, writer, temporary file and package
};

} // namespace velotrine
