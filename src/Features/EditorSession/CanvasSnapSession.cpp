#include "Features/EditorSession/CanvasSnapSession.h"

namespace velotrine {

void CanvasSnapSession::setActiveVertical(std::optional<double> x)
{
    if (m_activeVertical == x)
        return;
    m_activeVertical = x;
    emit activeVerticalChanged();
}

void CanvasSnapSession::setActiveHorizontal(std::optional<double> y)
{
    if (m_activeHorizontal == y)
        return;
    m_activeHorizontal = y;
    emit activeHorizontalChanged();
}

void CanvasBridgeMoveSession::setDragging(bool dragging)
{
    if (m_isDragging == dragging)
        return;
    m_isDragging = dragging;
    emit isDraggingChanged();
}

} // namespace velotrine

#include "moc_CanvasSnapSession.cpp"
