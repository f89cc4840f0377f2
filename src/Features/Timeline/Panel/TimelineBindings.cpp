#include "Features/Timeline/Panel/TimelineBindings.h"

#include <utility>

namespace velotrine {

static_assert(kTimelineBindingCount <= 32, "the pending mask holds one bit per binding");

TimelineBindings::Batch::Batch(TimelineBindings& bindings)
    : m_bindings(bindings)
{
    ++m_bindings.m_batchDepth;
}

TimelineBindings::Batch::~Batch() { m_bindings.endBatch(); }

TimelineBindings::TimelineBindings(QObject* parent)
    : QObject(parent)
{
}

template <typename T> void TimelineBindings::assign(T& field, T value, TimelineBinding binding)
{
    if (field == value)
        return;
    field = std::move(value);
    if (m_batchDepth > 0)
        m_pending |= 1u << int(binding);
    else
        emit changed(binding);
}

void TimelineBindings::endBatch()
{
    if (--m_batchDepth > 0)
        return;
    // A handler may write again; those writes signal at once, after the batch's own.
    const std::uint32_t pending = std::exchange(m_pending, 0);
    for (int i = 0; i < kTimelineBindingCount; ++i) {
        if (pending & (1u << i))
            emit changed(TimelineBinding(i));
    }
}

void TimelineBindings::setPlayhead(MediaTime value) { assign(m_playhead, value, TimelineBinding::playhead); }
void TimelineBindings::setSelectedClipIDs(QSet<QUuid> value)
{
    assign(m_selectedClipIDs, std::move(value), TimelineBinding::selectedClipIDs);
}
void TimelineBindings::setSelectedKeyframeIDs(QSet<QUuid> value)
{
    assign(m_selectedKeyframeIDs, std::move(value), TimelineBinding::selectedKeyframeIDs);
}
void TimelineBindings::setSelectedZoomIDs(QSet<QUuid> value)
{
    assign(m_selectedZoomIDs, std::move(value), TimelineBinding::selectedZoomIDs);
}
void TimelineBindings::setSelectedMarkerIDs(QSet<QUuid> value)
{
    assign(m_selectedMarkerIDs, std::move(value), TimelineBinding::selectedMarkerIDs);
}
void TimelineBindings::setSelectedKeyEventIDs(QSet<QUuid> value)
{
    assign(m_selectedKeyEventIDs, std::move(value), TimelineBinding::selectedKeyEventIDs);
}
void TimelineBindings::setFocusedClipID(std::optional<QUuid> value)
{
    assign(m_focusedClipID, value, TimelineBinding::focusedClipID);
}
void TimelineBindings::setFocusedZoomID(std::optional<QUuid> value)
{
    assign(m_focusedZoomID, value, TimelineBinding::focusedZoomID);
}
void TimelineBindings::setFocusedMarkerID(std::optional<QUuid> value)
{
    assign(m_focusedMarkerID, value, TimelineBinding::focusedMarkerID);
}
void TimelineBindings::setFocusedKeyEventID(std::optional<QUuid> value)
{
    assign(m_focusedKeyEventID, value, TimelineBinding::focusedKeyEventID);
}
void TimelineBindings::setAddingZoom(bool value) { assign(m_addingZoom, value, TimelineBinding::addingZoom); }
void TimelineBindings::setPixelsPerSecond(double value)
{
    assign(m_pixelsPerSecond, value, TimelineBinding::pixelsPerSecond);
}
void TimelineBindings::setRippleEditsEnabled(bool value)
{
    assign(m_rippleEditsEnabled, value, TimelineBinding::rippleEditsEnabled);
}
void TimelineBindings::setSnapEnabled(bool value) { assign(m_snapEnabled, value, TimelineBinding::snapEnabled); }
void TimelineBindings::setMainLinkageEnabled(bool value)
{
    assign(m_mainLinkageEnabled, value, TimelineBinding::mainLinkageEnabled);
}
void TimelineBindings::setMainLinkageTracks(std::set<TrackKind> value)
{
    assign(m_mainLinkageTracks, std::move(value), TimelineBinding::mainLinkageTracks);
}
void TimelineBindings::setShowAnimationPanel(bool value)
{
    assign(m_showAnimationPanel, value, TimelineBinding::showAnimationPanel);
}
void TimelineBindings::setShowKeyframeGhost(bool value)
{
    assign(m_showKeyframeGhost, value, TimelineBinding::showKeyframeGhost);
}
void TimelineBindings::setKeyframeGhostCount(int value)
{
    assign(m_keyframeGhostCount, value, TimelineBinding::keyframeGhostCount);
}
void TimelineBindings::setSelectedTransitionID(std::optional<QUuid> value)
{
    assign(m_selectedTransitionID, value, TimelineBinding::selectedTransitionID);
}
void TimelineBindings::setKeyDisplaySelected(bool value)
{
    assign(m_keyDisplaySelected, value, TimelineBinding::keyDisplaySelected);
}
void TimelineBindings::setPlaybackLoop(bool value) { assign(m_playbackLoop, value, TimelineBinding::playbackLoop); }
void TimelineBindings::setPlayRangeStart(std::optional<double> value)
{
    assign(m_playRangeStart, value, TimelineBinding::playRangeStart);
}
void TimelineBindings::setPlayRangeEnd(std::optional<double> value)
{
    assign(m_playRangeEnd, value, TimelineBinding::playRangeEnd);
}
void TimelineBindings::setIsSettingPlayArea(bool value)
{
    assign(m_isSettingPlayArea, value, TimelineBinding::isSettingPlayArea);
}

const char* TimelineBindings::name(TimelineBinding binding)
{
    static constexpr const char* kNames[] = { "playhead", "selectedClipIDs", "selectedKeyframeIDs", "selectedZoomIDs",
        "selectedMarkerIDs", "selectedKeyEventIDs", "focusedClipID", "focusedZoomID", "focusedMarkerID",
        "focusedKeyEventID", "addingZoom", "pixelsPerSecond", "rippleEditsEnabled", "snapEnabled", "mainLinkageEnabled",
        "mainLinkageTracks", "showAnimationPanel", "showKeyframeGhost", "keyframeGhostCount", "selectedTransitionID",
        "keyDisplaySelected", "playbackLoop", "playRangeStart", "playRangeEnd", "isSettingPlayArea" };
    static_assert(std::size(kNames) == kTimelineBindingCount);
    return kNames[int(binding)];
}

} // namespace velotrine

#include "moc_TimelineBindings.cpp"
