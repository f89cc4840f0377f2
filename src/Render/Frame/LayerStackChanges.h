#pragma once

#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <memory>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// A render state's clips and items by clip id (the first of a repeated id, as the painters
// find them) and each group's members: what comparing two drawings looks up. Reads the
// snapshot's own positions when they place its lists (a snapshot made or changed in place
// carries them), else places them once; read from any thread.
class SnapshotClipIndex {
public:
    struct Entry {
        const TimelineClip* clip = nullptr;
        const OverlayExportItem* image = nullptr;
        const CameraExportItem* camera = nullptr;
        const CameraExportItem* video = nullptr;
        const TextExportItem* text = nullptr;
        const ShapeExportItem* shape = nullptr;
    };

    // Keeps a reference to the snapshot, which must outlive the index.
    explicit SnapshotClipIndex(const ExportRenderSnapshot& snapshot);
    SnapshotClipIndex(const SnapshotClipIndex&) = delete;
    SnapshotClipIndex& operator=(const SnapshotClipIndex&) = delete;

    const ExportRenderSnapshot& snapshot() const { return m_snapshot; }
    Entry entry(const QUuid& id) const;
    // The outermost group above the clip, by the ids its chain names (a missing parent ends it
    // there); the clip itself outside every group.
    QUuid groupRoot(const QUuid& id) const;
    // The clips whose parent is the id, each once.
    QList<QUuid> children(const QUuid& id) const;
    // Two clips share an id: the painters and the index may then read different ones.
    bool hasRepeatedIDs() const { return positions().hasRepeatedIDs(); }

private:
    const ClipPositions& positions() const { return m_own ? *m_own : m_snapshot.clipPositions; }

    const ExportRenderSnapshot& m_snapshot;
    std::optional<ClipPositions> m_own; // when the snapshot's positions do not place its lists
};

// One drawing of an explicit layer stack: its render state (indexed) and its layers.
struct StackDrawingState {
    const SnapshotClipIndex* index = nullptr;
    const QList<FrameLayer>* layers = nullptr;
};

// The index of the first layer of `now` that may draw other pixels than the same layer of
// `before`, each drawn over an equal frame below it with equal frame-wide inputs (size, time,
// camera, pictures); `now`'s layer count when every layer draws the same. 0 when the render
// states differ outside their clips or either repeats a clip id. A layer draws the same when it is equal in both lists
// and no clip it reads changed: its own clip and items, every clip in the group tree it belongs to (groups pose, fade,
// hide and cut their members; a mask source is a member), the path a text follows, and for the plates, the pointer and
// the key chips every screen clip with its group tree. Only the clips those layers read are compared. Pure; any thread.
qsizetype firstChangedLayer(const StackDrawingState& before, const StackDrawingState& now);

// The index from which every layer of `now` up to the top draws what the same layer of
// `before` draws over an equal frame, by the same rules; `now`'s layer count when its top
// layer may differ, the two have other layer counts or cannot be compared. Pure; any thread.
qsizetype firstOfUnchangedTop(const StackDrawingState& before, const StackDrawingState& now);

} // namespace velotrine::ExportFrameRenderer
