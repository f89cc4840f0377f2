#include "Features/Editor/Preview/NonFocusPlayerView.h"

#include "Platform/Media/PreviewMediaPlayer.h"
#include "Render/Cursor/PlateCursorPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace velotrine {

NonFocusPlayerView::NonFocusPlayerView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void NonFocusPlayerView::attach(PreviewMediaPlayer* player)
{
    if (player == m_player)
        return;
    disconnect(m_framesConnection);
    m_player = player;
    if (player) {
        m_framesConnection = connect(player, &PreviewMediaPlayer::framesChanged, this, [this] {
            ++m_framesSeen;
            update();
        });
    }
    update();
}

void NonFocusPlayerView::setVideoGravity(VideoGravity gravity)
{
    m_gravity = gravity;
    update();
}

void NonFocusPlayerView::setCornerRadius(double radius)
{
    m_cornerRadius = appliedCornerRadius(radius);
    update();
}

void NonFocusPlayerView::setCursor(
    std::optional<InteractionTrack> track, std::optional<CursorEnhancement> settings, CursorPlacement placement)
{
    m_cursorTrack = std::move(track);
    m_cursorSettings = std::move(settings);
    m_cursorPlacement = std::move(placement);
    update();
}

void NonFocusPlayerView::paintCursor(QPainter& painter, const QRectF& picture, const InteractionTrack& track,
    const CursorEnhancement& settings, const CursorPlacement& placement)
{
    if (!settings.visible || picture.isEmpty())
        return;
    const std::optional<InteractionTrack::CursorSample> sample
        = track.cursorSample(placement.time, settings, placement.screenClips);
    if (!sample)
        return;
    const double glyphScale = placement.plateSize.width() > 0 ? picture.width() / placement.plateSize.width() : 1.0;
    PlateCursorPainter::draw(painter, picture, placement.plateTransform, placement.plateTransform,
        placement.mediaAspect, ZoomLayout::Frame {}, PlateCursorPainter::Clip::none, *sample, settings, glyphScale,
        placement.packageURL);
}

double NonFocusPlayerView::cursorMargin(double cursorScale) { return std::ceil(cursorScale * 22.0 * 1.2) + 4.0; }

void NonFocusPlayerView::paintFrame(
    QPainter& painter, const QRectF& bounds, const QImage& frame, VideoGravity gravity, double cornerRadius)
{
    if (frame.isNull() || bounds.isEmpty())
        return;
    QRectF target = bounds;
    const QSizeF size = frame.size();
    if (gravity != VideoGravity::resize && size.width() > 0 && size.height() > 0) {
        const QSizeF scaled = size.scaled(
            bounds.size(), gravity == VideoGravity::aspectFit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
        target = QRectF(bounds.center().x() - scaled.width() / 2, bounds.center().y() - scaled.height() / 2,
            scaled.width(), scaled.height());
    }
    painter.save();
    QPainterPath clip;
    if (cornerRadiusClips(cornerRadius))
        clip.addRoundedRect(bounds, appliedCornerRadius(cornerRadius), appliedCornerRadius(cornerRadius));
    else
        clip.addRect(bounds);
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(target, frame);
    painter.restore();
}

void NonFocusPlayerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRectF picture = rect();
    const bool cursor = isCursorShown();
    if (cursor) {
        const double margin = cursorMargin(m_cursorSettings->scale);
        picture = picture.adjusted(margin, margin, -margin, -margin);
    }
    if (m_player)
        paintFrame(painter, picture, m_player->currentFrame(), m_gravity, m_cornerRadius);
    if (cursor)
        paintCursor(painter, picture, *m_cursorTrack, *m_cursorSettings, m_cursorPlacement);
}

} // namespace velotrine

#include "moc_NonFocusPlayerView.cpp"
