#include "Features/Editor/Preview/PreviewBindings.h"

namespace velotrine {

namespace {

template <typename T, typename Signal> void assign(PreviewBindings* self, T& field, T value, Signal signal)
{
    if (field == value)
        return;
    field = std::move(value);
    emit(self->*signal)();
}

} // namespace

void PreviewBindings::setPlayhead(MediaTime playhead)
{
    assign(this, m_playhead, playhead, &PreviewBindings::playheadChanged);
}
void PreviewBindings::setPlaying(bool playing)
{
    assign(this, m_isPlaying, playing, &PreviewBindings::isPlayingChanged);
}
void PreviewBindings::setAddingZoom(bool adding)
{
    assign(this, m_addingZoom, adding, &PreviewBindings::addingZoomChanged);
}
void PreviewBindings::setPenDraftPoints(QList<PathPoint> points)
{
    assign(this, m_penDraftPoints, std::move(points), &PreviewBindings::penDraftPointsChanged);
}
void PreviewBindings::setSelectedPathPointIndex(std::optional<int> index)
{
    assign(this, m_selectedPathPointIndex, index, &PreviewBindings::selectedPathPointIndexChanged);
}
void PreviewBindings::setEditingTextClipID(std::optional<QUuid> id)
{
    assign(this, m_editingTextClipID, id, &PreviewBindings::editingTextClipIDChanged);
}
void PreviewBindings::setViewScale(double scale) { setView(scale, m_viewOffset); }
void PreviewBindings::setViewOffset(QSizeF offset) { setView(m_viewScale, offset); }
void PreviewBindings::setView(double scale, QSizeF offset)
{
    const bool scaleChanged = m_viewScale != scale;
    const bool offsetChanged = m_viewOffset != offset;
    m_viewScale = scale;
    m_viewOffset = offset;
    if (scaleChanged)
        emit viewScaleChanged();
    if (offsetChanged)
        emit viewOffsetChanged();
    if (scaleChanged || offsetChanged)
        emit viewChanged();
}

} // namespace velotrine

#include "moc_PreviewBindings.cpp"
