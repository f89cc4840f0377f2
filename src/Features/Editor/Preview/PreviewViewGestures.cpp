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

} // namespace velotrine
