#include "Features/Editor/Preview/PreviewViewGestures.h"

#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Features/EditorSession/EditorSession.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace velotrine {

PreviewViewGestures::PreviewViewGestures(EditorSession& session, PreviewPlayerState& state,
    SingleShotScheduler& scheduler, std::function<double()> frameSeconds)
    : m_session(session)
    , m_state(state)
    , m_scheduler(scheduler)
    , m_frameSeconds(std::move(frameSeconds))
{
}

PreviewViewGestures::~PreviewViewGestures()
{
    if (m_frameToken)
        m_scheduler.cancel(*m_frameToken);
}

double PreviewViewGestures::scale() const { return m_running ? m_scale : m_session.state().previewViewScale; }

QSizeF PreviewViewGestures::offset() const { return m_running ? m_offset : m_session.state().previewViewOffset; }

void PreviewViewGestures::begin()
{
    if (m_running)
        return;
    m_scale = m_session.state().previewViewScale;
    m_offset = m_session.state().previewViewOffset;
    m_running = true;
}

void PreviewViewGestures::changed()
{
    m_dirty = true;
    if (m_frameToken)
        return;
    const double seconds = m_frameSeconds ? m_frameSeconds() : 1.0 / 60;
    const double interval
        = std::min(std::isfinite(seconds) && seconds > 0 ? seconds : 1.0 / 60, 1.0 / kSlowestFrameRate);
    m_frameToken = m_scheduler.schedule(interval, [this] {
        m_frameToken.reset();
        frame();
    });
}

void PreviewViewGestures::frame()
{
    if (!m_dirty)
        return end(); // a frame without a change ends the gesture
    publish();
    m_dirty = false;
    changed();
    m_dirty = false;
}

void PreviewViewGestures::publish()
{
    ++m_publishes;
    PreviewSessionEdits::setView(m_session, m_scale, m_offset);
}

void PreviewViewGestures::pinchChanged(double delta)
{
    begin();
    if (!m_state.magnifyBase) {
        m_state.magnifyBase = m_scale;
        m_magnification = 1;
    }
    m_magnification *= 1 + delta;
    const double scale = std::clamp(m_magnification * *m_state.magnifyBase, kMinimumScale, kMaximumScale);
    if (scale == m_scale)
        return endUnlessPending();
    m_scale = scale;
    changed();
}

void PreviewViewGestures::pinchEnded()
{
    m_state.magnifyBase.reset();
    m_magnification = 1;
}

void PreviewViewGestures::panPressed(QPointF position) { m_panStart = position; }

void PreviewViewGestures::panMoved(QPointF position, bool onlyMiddleButton)
{
    if (!m_panStart || !onlyMiddleButton)
        return;
    const QPointF translation = position - *m_panStart;
    if (!m_state.spacePanActive) {
        if (std::hypot(translation.x(), translation.y()) < kPanMinimumDistance)
            return;
        begin();
        m_state.spacePanActive = true;
        m_state.spacePanOrigin = m_offset;
    }
    begin();
    const QSizeF offset = m_state.spacePanOrigin + QSizeF(translation.x(), translation.y());
    if (offset == m_offset)
        return endUnlessPending();
    m_offset = offset;
    changed();
}

void PreviewViewGestures::panReleased()
{
    m_state.spacePanActive = false;
    m_panStart.reset();
}

bool PreviewViewGestures::scrolled(QPointF anchor, QPointF centre, QPointF pixels, QPointF notches, bool zoomModifier)
{
    const bool precise = !pixels.isNull();
    const QPointF delta = precise ? pixels : notches * 10;
    if (std::abs(delta.x()) < 0.01 && std::abs(delta.y()) < 0.01)
        return false;
    if (zoomModifier) {
        zoomAbout(std::exp(delta.y() * 0.008), anchor, centre); // sideways scrolling does not zoom
        return true;
    }
    if (!precise)
        return false; // the wheel of a mouse scrolls what lies below
    begin();
    m_offset += QSizeF(delta.x(), delta.y());
    changed();
    return true;
}

bool PreviewViewGestures::applyZoom(double factor, QPointF anchor, QPointF centre)
{
    begin();
    const double old = std::max(m_scale, 0.0001);
    const double scale = std::clamp(factor * old, kMinimumScale, kMaximumScale);
    if (!(std::abs(scale - old) > 0.0001)) {
        endUnlessPending();
        return false;
    }
    // A content point c shows at centre + offset + scale x c: keep the one under the anchor.
    const QPointF p = anchor - centre;
    const QPointF shifted = p - scale * ((p - QPointF(m_offset.width(), m_offset.height())) / old);
    m_scale = scale;
    m_offset = QSizeF(shifted.x(), shifted.y());
    return true;
}

void PreviewViewGestures::zoomAbout(double factor, QPointF anchor, QPointF centre)
{
    if (applyZoom(factor, anchor, centre))
        changed();
}

void PreviewViewGestures::zoomAndPublish(double factor, QPointF anchor, QPointF centre)
{
    applyZoom(factor, anchor, centre);
    publish();
    m_dirty = false;
    endUnlessPending();
}

void PreviewViewGestures::endUnlessPending()
{
    if (!m_frameToken)
        end();
}

void PreviewViewGestures::end()
{
    if (!std::exchange(m_running, false))
        return;
    if (m_ended)
        m_ended();
}

} // namespace velotrine
