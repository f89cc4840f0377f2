#pragma once

#include "Core/Models/RecordingConfiguration.h"
#include "Core/Models/VelotrineProject.h"
#include "Platform/Capture/CaptureSession.h"

#include <QDateTime>
#include <QLocale>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

class MediaProbe;

// What a finished screen recording left behind, for the project it becomes.
struct RecordingAssemblyInput {
    QString packageURL;
    CaptureSessionResult main;
    std::optional<CaptureSessionResult> second; // none: no second capture, or its stop failed
    std::optional<QString> webcamMovie;
    RecordingConfiguration plan;
    double elapsedSeconds = 0; // by the controller's clock
    std::optional<QString> windowTitle; // the slot-1 and slot-2 titles and the B-roll display
    std::optional<QString> window2Title;
    std::optional<QString> secondaryDisplayName;
    QDateTime finishedAt; // for the title
};

// Readings the assembly makes; the desktop's read the files through FFmpeg.
struct RecordingAssemblyServices {
    const MediaProbe* probe = nullptr; // none: nothing can be measured
    // Renders Audio/clicks.caf; may throw (the sound clip is added only when the file exists).
    std::function<void(const VelotrineProject& project, const QString& packageURL, double durationSeconds)>
        renderClicks;
};

// The displayed pixel size of a movie's first video track (its natural size through the
// preferred transform, rounded, then even and at least 2); none when the file cannot be read,
// has no video, or its natural size is unknown (0 × 0).
std::optional<QSize> orientedVideoPixelSize(const MediaProbe& probe, const QString& path);

// The picture-in-picture pose of the B-roll: centred at (0.74, 0.26), its pixel aspect kept
// inside 0.48 of the canvas width and 0.85 of its height.
LayerTransform brollFrame(QSize brollSize, QSize canvasSize);

// "Clicks (C)", "Typing (T)" or "Clicks (C) · Typing (T)".
QString interactionSoundLabel(int clicks, int typing);

// The date with abbreviated month and no weekday, then the short time, in `locale`:
// "Mar 4, 2026 at 9:05 AM" in English.
QString recordingDateText(const QDateTime& when, const QLocale& locale = QLocale());
// "Recording " and recordingDateText.
QString recordingTitle(const QDateTime& when, const QLocale& locale = QLocale());

// Builds the project of a screen recording: canvas sized to the movie, the title, the
// interaction track and sound choices, and one media reference and clip per usable file
// (screen, B-roll, microphone, system audio, click sounds, webcam). Writes no file other
// than the click soundtrack. Main thread.
VelotrineProject assembleRecordingProject(
    const RecordingAssemblyInput& input, const RecordingAssemblyServices& services);

// The size of a file, when it can be read and is larger than 256 bytes (smaller movies hold
// no picture).
std::optional<qint64> usableMovieSize(const QString& path);

} // namespace velotrine
