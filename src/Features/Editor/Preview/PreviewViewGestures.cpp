#include "Features/Editor/Preview/PreviewViewGestures.h"

#include "Features/Editor/Preview/PreviewBindings.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

PreviewViewGestures::PreviewViewGestures(PreviewBindings& bindings, PreviewPlayerState& state)
    : m_bindings(bindings)
    , m_state(state)
{
}

void PreviewViewGestures::pinchChanged(double delta)
{
    if (!m_state.magnifyBase) {
        m_state.magnifyBase = m_bindings.viewScale();
        m_magnification = 1;
    }
    m_magnification *= 1 + delta;
    m_bindings.setViewScale(std::clamp(m_magnification * *m_state.magnifyBase, kMinimumScale, kMaximumScale));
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
        m_state.spacePanActive = true;
        m_state.spacePanOrigin = m_bindings.viewOffset();
    }
    m_bindings.setViewOffset(m_state.spacePanOrigin + QSizeF(translation.x(), translation.y()));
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
    m_bindings.setViewOffset(m_bindings.viewOffset() + QSizeF(delta.x(), delta.y()));
    return true;
}

void PreviewViewGestures::zoomAbout(double factor, QPointF anchor, QPointF centre)
{
    const double old = std::max(m_bindings.viewScale(), 0.0001);
    const double scale = std::clamp(factor * old, kMinimumScale, kMaximumScale);
    if (!(std::abs(scale - old) > 0.0001))
        return;
    // A content point c shows at centre + offset + scale x c: keep the one under the anchor.
    const QPointF p = anchor - centre;
    const QSizeF offset = m_bindings.viewOffset();
    const QPointF shifted = p - scale * ((p - QPointF(offset.width(), offset.height())) / old);
    m_bindings.setViewScale(scale);
    m_bindings.setViewOffset(QSizeF(shifted.x(), shifted.y()));
}

} // namespace velotrine
