#pragma once

#include "Platform/Speech/VoiceoverEngine.h"

#include <QPointer>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace velotrine {

class AppState;
class EditorCommand;
class GenerateVoiceoverSheetModel;
class VoiceoverSpeech;

// One run of Generate: the script spoken into the package, then the take placed on the Mic
// track at the playhead as one "ImportMedia" step.
//
// Everything it needs is captured when it starts. A system voice's run ends when `stop` is
// asked for (the sheet went: Close, Escape, its window closed, Quit): its worker is killed
// and nothing is placed. A cloud run outlives the sheet, since its credits are spent: the
// speech is placed, the voice remembered and `onPlaced` called whether or not the sheet is
// still open. The status is written, and the sheet closed, only while its model lives. A take that comes
// back after another project was opened (LateResultGuard) is not placed: its file is removed
// and one line logged. A placement that the project refuses removes the file too, leaves the
// sheet open and never calls `onPlaced`. The synthesis runs where the speech service puts it;
// this waits on the main thread without blocking it.
struct VoiceoverGeneration {
    AppState* app = nullptr;
    std::shared_ptr<VoiceoverSpeech> speech;
    std::function<bool(const std::shared_ptr<EditorCommand>&)> perform; // none: AppState::perform
    QString packageURL;
    std::uint64_t openProjectGeneration = 0;
    double playheadSeconds = 0;
    std::optional<QUuid> editingCompoundID;
    VoiceoverEngine engine = VoiceoverEngine::mac;
    QString script;
    QString voiceID;
    QString apiKey; // the ElevenLabs engine's
    std::stop_token stop; // the system engine's
    QPointer<GenerateVoiceoverSheetModel> model;
    std::function<void(const QUuid&)> onPlaced;

    // The placement's status: "Placed 2.5s on the Mic track.".
    static QString placedStatus(double durationSeconds);

    // Starts the run; main thread.
    void start() const;
};

} // namespace velotrine
