#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class PlayheadClock;
class EditorSession;
class PreviewSessionWatch;
class PreviewLoader;
class PreviewTransport;
struct PreviewPlayerInputs;
struct PreviewPlayerState;

// Decides, for every change that reaches the preview stage, what work follows: a debounced
// rebuild (composition or audio-mix signature), an immediate load (screen media, preview
// quality), a re-grade in place (looks), a new layer stack (zoom blocks), a seek, a play or a
// pause. The signatures are computed once per change of the inputs, never per frame.
//
// The container calls inputsChanged() after every update of the inputs; the session handlers
// follow the changes the session watch tells. Handlers run in a fixed order and never for the first values.
// appear() and disappear() are the stage's show and hide.
//
// Threads: main thread only.
class PreviewChangeWatcher final : public QObject {
    Q_OBJECT

public:
    PreviewChangeWatcher(PreviewPlayerState& state, const EditorSession& session, PreviewSessionWatch& changes,
        const PreviewPlayerInputs& inputs, PreviewTransport& transport, PreviewLoader& loader, PlayheadClock& clock);

    void inputsChanged();
    void appear();
    void disappear();

    const QString& compositionTopologySignature() const { return m_watched.topology; }
    const QString& audioMixSignature() const { return m_watched.mix; }
    const QString& zoomBlocksSignature() const { return m_watched.zoom; }
    const QString& mainScreenLookSignature() const { return m_watched.look; }

private:
    struct Watched {
        std::optional<QUuid> scopeID;
        std::optional<QString> screenPath;
        QString topology;
        QString mix;
        bool useOriginal = false;
        int proxyMaxEdge = 0;
        int revision = 0;
        QString zoom;
        QString look;
    };
    Watched current() const;
    void isPlayingChanged();
    void playheadChanged();
    void reload();

    PreviewPlayerState& m_state;
    const EditorSession& m_session;
    const PreviewPlayerInputs& m_inputs;
    PreviewTransport& m_transport;
    PreviewLoader& m_loader;
    PlayheadClock& m_clock;
    Watched m_watched;
    bool m_seen = false;
};

} // namespace velotrine
