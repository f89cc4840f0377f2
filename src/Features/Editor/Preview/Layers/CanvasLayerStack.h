#pragma once

#include "Core/Models/TrackKind.h"
#include "Features/Editor/Preview/Layers/CanvasLayerView.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace velotrine {

// One evaluation's stack as the builders made it: the stack identity, the track layers back
// to front (each with its elements back to front, freshly built) and the layer above them.
struct CanvasStackPlan {
    struct Track {
        TrackKind track = TrackKind::screen;
        std::vector<std::unique_ptr<CanvasLayerView>> elements;
    };
    QString identity; // "zoom-<signature>-<epoch>"
    std::vector<Track> tracks;
    std::unique_ptr<CanvasLayerView> top; // the pointer, or none
};

// What a reconciliation did: the records kept, and those made and dropped by "<track>/<identity>"
// ("top/cursor" for the top layer). Every step keeps nearly all of them: they are counted.
struct CanvasStackReport {
    bool discardedAll = false; // the stack identity changed
    int kept = 0;
    QStringList made;
    QStringList dropped;
};

// The canvas's layer records across evaluations. Each track keeps a map from element
// identity to record: reconcile() lets a record that stays take the new inputs (same
// object, same address), makes records for new identities (or a new kind under an old one)
// and drops those that left. A new stack identity discards every record first; a new track
// order moves track layers without touching their records. Headless; main thread only.
class CanvasLayerStack {
public:
    CanvasStackReport reconcile(CanvasStackPlan plan);

    const QString& identity() const { return m_identity; }
    // Track order of the last reconciliation, back to front.
    const QList<TrackKind>& trackOrder() const { return m_order; }
    // The records of a track, back to front (empty for a track without layers).
    QList<const CanvasLayerView*> trackLayers(TrackKind track) const;
    const CanvasLayerView* top() const { return m_top.get(); }
    // Every record back to front, the top layer last.
    QList<const CanvasLayerView*> layers() const;
    // What the renderer draws, back to front.
    QList<FrameLayer> frameLayers() const;
    int size() const;

private:
    QString m_identity;
    bool m_hasIdentity = false;
    QList<TrackKind> m_order;
    std::map<TrackKind, std::vector<std::unique_ptr<CanvasLayerView>>> m_tracks;
    std::unique_ptr<CanvasLayerView> m_top;
};

} // namespace velotrine
