#include "Features/Timeline/Gestures/KeyframeDragGesture.h"

#include "Core/Models/VelotrineProject.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

const TimelineClip* keyframeDragClip(const VelotrineProject* project, const QUuid& id)
{
    if (!project)
        return nullptr;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.id == id)
            return &clip;
    return nullptr;
}

} // namespace

KeyframeDragGesture::KeyframeDragGesture(
    std::shared_ptr<const ClipGestureHost> host, const QUuid& clipID, const QUuid& keyID)
    : m_host(std::move(host))
    , m_clipID(clipID)
    , m_keyID(keyID)
{
}

bool KeyframeDragGesture::begin(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    const TimelineClip* clip = keyframeDragClip(model.project(), m_clipID);
    if (!clip)
        return false;
    const bool additive = m_host->modifiers(pointer) & Qt::ControlModifier;
    if (!model.session().selection().keyframeIDs().contains(m_keyID) || additive)
        emit model.events().keyframeSelected(m_clipID, m_keyID, additive);
    // The selection as the editor left it; the clip may have been replaced meanwhile.
    clip = keyframeDragClip(model.project(), m_clipID);
    if (!clip)
        return false;
    const QSet<QUuid>& selected = model.session().selection().keyframeIDs();
    m_origins.clear();
    for (const LayerKeyframe& key : clip->keyframes)
        if (key.id == m_keyID || selected.contains(key.id))
            m_origins.insert(key.id, key.time);
    m_clipDuration = clip->duration.seconds;
    m_began = true;
    m_didMove = false;
    m_host->setCursor(Qt::SizeHorCursor);
    return true;
}

QHash<QUuid, double> KeyframeDragGesture::shifted(double dx) const
{
    const double dt = TimelineTimeScale::secondsForPoints(dx, m_host->model.session().state().timelineZoom);
    double lo = 0;
    double hi = m_clipDuration;
    if (!m_origins.isEmpty()) {
        const auto [smallest, greatest] = std::minmax_element(m_origins.cbegin(), m_origins.cend());
        lo = -*smallest;
        hi = m_clipDuration - *greatest;
    }
    const double delta = std::min(std::max(dt, lo), hi);
    QHash<QUuid, double> times;
    for (auto it = m_origins.cbegin(); it != m_origins.cend(); ++it)
        times.insert(it.key(), *it + delta);
    return times;
}

void KeyframeDragGesture::change(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    KeyframeDragBuffer& buffer = state.keyframeDragBuffer;
    const double dx = pointer.translation.x();
    if (!m_began) {
        if (std::abs(dx) < TimelinePanelMetrics::kDragEngage || buffer.isActive || !begin(pointer))
            return;
    }
    if (!buffer.isActive) {
        // Fresh, or reset by a document change since the last move: this press's record.
        buffer.reset();
        buffer.clipID = m_clipID;
        buffer.anchorKeyID = m_keyID;
        buffer.origins = m_origins;
        buffer.isActive = true;
        buffer.didMove = m_didMove;
    }
    if (buffer.clipID != m_clipID || buffer.anchorKeyID != m_keyID)
        return;
    if (std::abs(TimelineTimeScale::secondsForPoints(dx, model.session().state().timelineZoom)) > kMovedSeconds)
        m_didMove = buffer.didMove = true;
    const QHash<QUuid, double> times = shifted(dx);
    state.keyframeTimePreview = times;
    m_sentLive = true;
    emit model.events().keyframeTimesDragged(m_clipID, times);
    model.requestRepaint();
}

void KeyframeDragGesture::end(const TimelinePointer& pointer)
{
    TimelinePanelModel& model = m_host->model;
    const KeyframeDragBuffer& buffer = model.state().keyframeDragBuffer;
    const double dx = pointer.translation.x();
    const bool ours = !buffer.isActive || (buffer.clipID == m_clipID && buffer.anchorKeyID == m_keyID);
    if (m_began && m_didMove && std::abs(dx) >= TimelinePanelMetrics::kClickSlop && ours) {
        emit model.events().keyframeTimesChanged(m_clipID, shifted(dx));
        m_sentLive = false;
    } else {
        withdrawLiveTimes();
        if (!m_began || !m_didMove || std::abs(dx) < TimelinePanelMetrics::kClickSlop) {
            const bool additive = m_host->modifiers(pointer) & Qt::ControlModifier;
            emit model.events().keyframeSelected(m_clipID, m_keyID, additive);
        }
    }
    finish();
}

void KeyframeDragGesture::cancel()
{
    withdrawLiveTimes();
    finish();
}

void KeyframeDragGesture::withdrawLiveTimes()
{
    if (!std::exchange(m_sentLive, false))
        return;
    TimelinePanelEvents& events = m_host->model.events();
    emit events.keyframeTimesDragged(m_clipID, m_origins);
    // Equal times record no undo step; the commit closes the editor's live baseline.
    emit events.keyframeTimesChanged(m_clipID, m_origins);
}

void KeyframeDragGesture::finish()
{
    TimelinePanelModel& model = m_host->model;
    TimelinePanelState& state = model.state();
    const bool hadPreview = !state.keyframeTimePreview.isEmpty();
    state.keyframeDragBuffer.reset();
    state.keyframeTimePreview.clear();
    m_began = false;
    m_didMove = false;
    m_origins.clear();
    m_host->setCursor(Qt::ArrowCursor);
    if (hadPreview)
        model.requestRepaint();
}

} // namespace velotrine
