#include "Features/EditorSession/EditorSelection.h"

namespace velotrine {

namespace {

std::optional<QUuid> anyOf(const QSet<QUuid>& ids)
{
    return ids.isEmpty() ? std::nullopt : std::optional<QUuid>(*ids.cbegin());
}

} // namespace

void EditorSelection::selectClips(QSet<QUuid> ids, std::optional<QUuid> focus)
{
    m_clipIDs = std::move(ids);
    m_focusedClipID = focus;
}

void EditorSelection::selectOnlyClip(const QUuid& id)
{
    selectClips({ id }, id);
    clearZooms();
    clearKeyframes();
    m_transitionID.reset();
    m_keyDisplaySelected = false;
}

void EditorSelection::extendClips(const QSet<QUuid>& ids, std::optional<QUuid> focus)
{
    m_clipIDs.unite(ids);
    if (focus)
        m_focusedClipID = focus;
}

void EditorSelection::toggleClip(const QUuid& id)
{
    if (!m_clipIDs.remove(id)) {
        m_clipIDs.insert(id);
        m_focusedClipID = id;
    } else if (m_focusedClipID == id) {
        m_focusedClipID = anyOf(m_clipIDs);
    }
}

void EditorSelection::deselectClips(const QSet<QUuid>& ids)
{
    m_clipIDs.subtract(ids);
    if (m_focusedClipID && ids.contains(*m_focusedClipID))
        m_focusedClipID = anyOf(m_clipIDs);
}

void EditorSelection::retainClips(const std::function<bool(const QUuid&)>& keep)
{
    m_clipIDs.removeIf([&keep](const QUuid& id) { return !keep(id); });
    if (m_focusedClipID && !keep(*m_focusedClipID))
        m_focusedClipID = anyOf(m_clipIDs);
}

void EditorSelection::selectKeyframes(QSet<QUuid> ids, std::optional<QUuid> anchor)
{
    m_keyframeIDs = std::move(ids);
    m_keyframeAnchor = anchor;
}

void EditorSelection::clickKeyframe(const QUuid& id, bool additive)
{
    if (!additive)
        m_keyframeIDs = { id };
    else if (!m_keyframeIDs.remove(id))
        m_keyframeIDs.insert(id);
    m_keyframeAnchor = id;
}

void EditorSelection::selectZooms(QSet<QUuid> ids, std::optional<QUuid> focus)
{
    m_zoomIDs = std::move(ids);
    m_focusedZoomID = focus;
}

void EditorSelection::selectMarkers(QSet<QUuid> ids, std::optional<QUuid> focus)
{
    m_markerIDs = std::move(ids);
    m_focusedMarkerID = focus;
}

void EditorSelection::selectKeyEvents(QSet<QUuid> ids, std::optional<QUuid> focus, bool lane)
{
    m_keyEventIDs = std::move(ids);
    m_focusedKeyEventID = focus;
    m_keyDisplaySelected = lane;
}

void EditorSelection::deselectKeyEvents(const QSet<QUuid>& ids)
{
    m_keyEventIDs.subtract(ids);
    m_focusedKeyEventID = anyOf(m_keyEventIDs);
    m_keyDisplaySelected = false;
}

void EditorSelection::deselectTransition(const QUuid& id)
{
    if (m_transitionID == id)
        m_transitionID.reset();
}

void EditorSelection::clearClips() { selectClips({}, std::nullopt); }
void EditorSelection::clearKeyframes() { selectKeyframes({}, std::nullopt); }
void EditorSelection::clearZooms() { selectZooms({}, std::nullopt); }
void EditorSelection::clearMarkers() { selectMarkers({}, std::nullopt); }
void EditorSelection::clearKeyEvents() { selectKeyEvents({}, std::nullopt, false); }

void EditorSelection::clear() { *this = EditorSelection(); }

bool EditorSelection::nothingSelectedForDelete() const
{
    return m_clipIDs.isEmpty() && m_zoomIDs.isEmpty() && m_markerIDs.isEmpty() && m_keyEventIDs.isEmpty()
        && m_keyframeIDs.isEmpty();
}

bool EditorSelection::hasTimelineSelection() const
{
    return !nothingSelectedForDelete() || m_transitionID.has_value() || m_keyDisplaySelected;
}

int EditorSelection::count() const
{
    qsizetype count
        = m_clipIDs.size() + m_zoomIDs.size() + m_keyframeIDs.size() + m_markerIDs.size() + m_keyEventIDs.size();
    if (m_transitionID)
        ++count;
    if (m_keyDisplaySelected && m_keyEventIDs.isEmpty())
        ++count;
    return int(count);
}

} // namespace velotrine
