#include "Render/Frame/LayerStackChanges.h"

#include "Core/Models/CompoundLayer.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace velotrine::ExportFrameRenderer {

namespace {

// The snapshot without its clips and items: what every layer of a frame may read.
ExportRenderSnapshot frameWide(ExportRenderSnapshot snapshot)
{
    snapshot.screenClips.clear();
    snapshot.overlays.clear();
    snapshot.cameraOverlays.clear();
    snapshot.videoOverlays.clear();
    snapshot.textOverlays.clear();
    snapshot.shapeOverlays.clear();
    snapshot.timelineClips.clear();
    return snapshot;
}

const QUuid& idOf(const TimelineClip& clip) { return clip.id; }
template <typename Item> const QUuid& idOf(const Item& item) { return item.clipID; }

// The clip or item at the place, when it is the id's.
template <typename Item> const Item* placedItem(const QList<Item>& items, qsizetype place, const QUuid& id)
{
    return place >= 0 && place < items.size() && idOf(items[place]) == id ? &items[place] : nullptr;
}

template <typename Item> bool samePointee(const Item* a, const Item* b) { return a == b || (a && b && *a == *b); }

bool sameEntry(const SnapshotClipIndex::Entry& a, const SnapshotClipIndex::Entry& b)
{
    return samePointee(a.clip, b.clip) && samePointee(a.image, b.image) && samePointee(a.camera, b.camera)
        && samePointee(a.video, b.video) && samePointee(a.text, b.text) && samePointee(a.shape, b.shape);
}

bool readsScreenClips(FrameLayerKind kind)
{
    return kind == FrameLayerKind::screenPlate || kind == FrameLayerKind::fallbackPlate
        || kind == FrameLayerKind::pointer || kind == FrameLayerKind::keyDisplay;
}

// The paths a text layer may follow: its style's and its keyframes'.
void addTextPaths(const TextExportItem* item, QList<QUuid>& paths)
{
    if (!item)
        return;
    if (item->style.pathClipID)
        paths.append(*item->style.pathClipID);
    for (const LayerKeyframe& keyframe : item->keyframes) {
        if (keyframe.textStyle && keyframe.textStyle->pathClipID)
            paths.append(*keyframe.textStyle->pathClipID);
    }
}

// Which clips differ between the two drawings, each compared once, as the layers ask.
class ClipComparison {
public:
    ClipComparison(const SnapshotClipIndex& before, const SnapshotClipIndex& now)
        : m_before(before)
        , m_now(now)
    {
    }

    bool readsChange(const FrameLayer& layer)
    {
        if (readsScreenClips(layer.kind))
            return screenClipsChanged();
        if (touched(layer.clipID))
            return true;
        if (layer.kind != FrameLayerKind::text)
            return false;
        QList<QUuid> paths;
        addTextPaths(m_before.entry(layer.clipID).text, paths);
        addTextPaths(m_now.entry(layer.clipID).text, paths);
        return std::any_of(paths.cbegin(), paths.cend(), [&](const QUuid& path) { return changed(path); });
    }

private:
    bool changed(const QUuid& id)
    {
        if (const auto known = m_changed.constFind(id); known != m_changed.constEnd())
            return *known;
        const bool differs = !sameEntry(m_before.entry(id), m_now.entry(id));
        m_changed.insert(id, differs);
        return differs;
    }

    // Some clip of the tree under `root`, in either drawing, changed.
    bool treeChanged(const QUuid& root)
    {
        if (const auto known = m_trees.constFind(root); known != m_trees.constEnd())
            return *known;
        bool differs = false;
        QSet<QUuid> seen { root };
        QList<QUuid> open { root };
        while (!open.isEmpty() && !differs) {
            const QUuid id = open.takeLast();
            differs = changed(id);
            for (const SnapshotClipIndex* index : { &m_before, &m_now }) {
                for (const QUuid& child : index->children(id)) {
                    if (!seen.contains(child)) {
                        seen.insert(child);
                        open.append(child);
                    }
                }
            }
        }
        m_trees.insert(root, differs);
        return differs;
    }

    bool touched(const QUuid& id)
    {
        return changed(id) || treeChanged(m_before.groupRoot(id)) || treeChanged(m_now.groupRoot(id));
    }

    bool screenClipsChanged()
    {
        if (!m_screenChanged) {
            const QList<TimelineClip>& before = m_before.snapshot().screenClips;
            const QList<TimelineClip>& now = m_now.snapshot().screenClips;
            bool differs = before.size() != now.size();
            for (qsizetype i = 0; !differs && i < now.size(); ++i)
                differs = before[i].id != now[i].id || touched(now[i].id);
            m_screenChanged = differs;
        }
        return *m_screenChanged;
    }

    const SnapshotClipIndex& m_before;
    const SnapshotClipIndex& m_now;
    QHash<QUuid, bool> m_changed;
    QHash<QUuid, bool> m_trees;
    std::optional<bool> m_screenChanged;
};

} // namespace

SnapshotClipIndex::SnapshotClipIndex(const ExportRenderSnapshot& snapshot)
    : m_snapshot(snapshot)
{
    if (!snapshot.clipPositions.placesItemsOf(snapshot))
        m_own.emplace(snapshot);
}

SnapshotClipIndex::Entry SnapshotClipIndex::entry(const QUuid& id) const
{
    const ClipPositions::Places places = positions().places(id);
    Entry entry;
    entry.clip = placedItem(m_snapshot.timelineClips, places.clip, id);
    entry.image = placedItem(m_snapshot.overlays, places.image, id);
    entry.camera = placedItem(m_snapshot.cameraOverlays, places.camera, id);
    entry.video = placedItem(m_snapshot.videoOverlays, places.video, id);
    entry.text = placedItem(m_snapshot.textOverlays, places.text, id);
    entry.shape = placedItem(m_snapshot.shapeOverlays, places.shape, id);
    return entry;
}

QList<QUuid> SnapshotClipIndex::children(const QUuid& id) const { return positions().memberIDs(id); }

QUuid SnapshotClipIndex::groupRoot(const QUuid& id) const
{
    QUuid top = id;
    const ClipPositions& placed = positions();
    const TimelineClip* clip = placed.find(id, m_snapshot.timelineClips);
    if (!clip)
        return top;
    CompoundLayer::walkAncestors(
        clip->parentID,
        [&](const QUuid& parent) -> const TimelineClip* {
            top = parent;
            return placed.find(parent, m_snapshot.timelineClips);
        },
        [](const TimelineClip&) { return true; });
    return top;
}

namespace {

// Both drawings can be compared layer by layer: indexed, no repeated ids, and equal outside
// their clips.
bool comparable(const StackDrawingState& before, const StackDrawingState& now)
{
    if (!before.index || !before.layers || !now.index || !now.layers)
        return false;
    const ExportRenderSnapshot& earlierState = before.index->snapshot();
    const ExportRenderSnapshot& state = now.index->snapshot();
    return !before.index->hasRepeatedIDs() && !now.index->hasRepeatedIDs()
        && (&earlierState == &state || frameWide(earlierState) == frameWide(state));
}

} // namespace

qsizetype firstChangedLayer(const StackDrawingState& before, const StackDrawingState& now)
{
    if (!comparable(before, now))
        return 0;
    const QList<FrameLayer>& earlier = *before.layers;
    const QList<FrameLayer>& layers = *now.layers;
    ClipComparison clips(*before.index, *now.index);
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (i >= earlier.size() || !(earlier[i] == layers[i]) || clips.readsChange(layers[i]))
            return i;
    }
    return layers.size();
}

qsizetype firstOfUnchangedTop(const StackDrawingState& before, const StackDrawingState& now)
{
    if (!comparable(before, now) || before.layers->size() != now.layers->size())
        return now.layers ? now.layers->size() : 0;
    const QList<FrameLayer>& earlier = *before.layers;
    const QList<FrameLayer>& layers = *now.layers;
    ClipComparison clips(*before.index, *now.index);
    qsizetype first = layers.size();
    while (first > 0 && earlier[first - 1] == layers[first - 1] && !clips.readsChange(layers[first - 1]))
        --first;
    return first;
}

} // namespace velotrine::ExportFrameRenderer
