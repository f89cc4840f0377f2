#pragma once

#include "Core/Media/MediaProbe.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineDocument.h"
#include "Features/Editor/Playback/PreviewItemBuilder.h"
#include "Platform/Media/PreviewMediaPlayer.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class PlayheadClock;
class EditorSession;
class PreviewTransport;
class SingleShotScheduler;
struct PreviewPlayerInputs;
struct PreviewPlayerState;

// The gains the loader gives the item's lanes.
struct PreviewGains {
    float screen = 0;
    float microphone = 0;
    float clicks = 0;
    bool operator==(const PreviewGains&) const = default;

    static PreviewGains of(const TimelineDocument& timeline, double interactionSoundVolume);
};

// Loads the preview player: decides when an item is built and when the installed one stays
// (its two signatures), which file backs the picture (the recording, its edit proxy, or an
// imported file's proxy), what gains the lanes get, and how the player is set up for editing.
// A load captures its request on the main thread, builds on a worker (probing, the item, the
// one fallback build, the plain item) and posts the outcome back; it installs only while its
// generation is the newest and the stage still shows its project and package.
//
// Every path from the project is resolved inside the package (resolvePackagePath); a refused
// path counts as a missing file.
//
// Threads: main thread only, apart from the build.
class PreviewLoader final : public QObject {
    Q_OBJECT

public:
    struct Environment {
        std::function<std::unique_ptr<PreviewMediaPlayer>()> makePlayer;
        std::shared_ptr<const MediaProbe> probe;
        // Runs `work` off the main thread and `done` with its result on the main thread
        // (default: QtConcurrent and a queued call).
        std::function<void(std::function<std::function<void()>()> work)> runTask;
    };

    PreviewLoader(PreviewPlayerState& state, EditorSession& session, const PreviewPlayerInputs& inputs,
        PreviewTransport& transport, PlayheadClock& clock, SingleShotScheduler& scheduler, Environment environment);

    void loadPlayer(bool immediate);
    void performLoadPlayer();
    void cancelLoadDebounce();
    void clearPlayerObservers();
    void configurePreviewPlayer(PreviewMediaPlayer& player, bool muted) const;
    QSize previewDecodeSize() const;
    // Puts the main screen clips' looks on the player's item when they changed.
    void applyMainScreenLookComposition();

    // The picture file for a screen path (see the rule in the source), or none when the path
    // is refused.
    static std::optional<QString> pictureFile(
        const QString& packageURL, const QString& screenPath, bool useOriginal, int proxyMaxEdge);
    // The last media entry named microphone.m4a (any case) that exists, else
    // Audio/microphone.m4a when it exists, else none.
    static std::optional<QString> captureSessionMicrophone(
        const QString& packageURL, const QList<MediaReference>& media);

    // Finished loads, for tests and the status line.
    int installedCount() const { return m_installed; }
    // Called after a load starts or ends (isLoadingPlayer changed), and after an install.
    void setLoadingChanged(std::function<void()> changed) { m_loadingChanged = std::move(changed); }

private:
    struct Request;
    struct Outcome;
    static Outcome build(const Request& request, const MediaProbe& probe);
    void finish(const Request& request, Outcome outcome);
    void install(const Request& request, PreviewPlayerItem item, bool muted);

    PreviewPlayerState& m_state;
    EditorSession& m_session;
    const PreviewPlayerInputs& m_inputs;
    PreviewTransport& m_transport;
    PlayheadClock& m_clock;
    SingleShotScheduler& m_scheduler;
    Environment m_environment;
    int m_installed = 0;
    std::uint64_t m_newestLoad = 0; // the generation of the last load started
    std::function<void()> m_loadingChanged;
};

} // namespace velotrine
