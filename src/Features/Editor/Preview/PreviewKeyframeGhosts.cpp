#include "Features/Editor/Preview/PreviewKeyframeGhosts.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Media/EditProxyPaths.h"
#include "Core/Media/MediaImportService.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Core/Timeline/LayerFrameStyle.h"
#include "Core/Utilities/PackagePath.h"
#include "Features/Editor/Preview/PreviewFrameContext.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/EditorSession.h"
#include "Render/Layers/LayerMotion.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace velotrine {

PreviewKeyframeGhosts::PreviewKeyframeGhosts(const PreviewPlayerInputs& inputs, const EditorSession& session,
    const PreviewPlayerState& state, const PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries)
    : m_inputs(inputs)
    , m_session(session)
    , m_state(state)
    , m_liveEdits(liveEdits)
    , m_queries(queries)
{
}

std::optional<TimelineClip> PreviewKeyframeGhosts::ghostClip(const PreviewFrameContext& frame) const
{
    if (!m_inputs.showKeyframeGhost || m_inputs.presentationPreview || m_session.state().isPlaying)
        return std::nullopt;
    if (m_inputs.selectedClipIDs.size() != 1)
        return std::nullopt;
    const QUuid id = *m_inputs.selectedClipIDs.cbegin();
    const QList<TimelineClip> clips = m_liveEdits.previewClips();
    const auto found = std::find_if(clips.begin(), clips.end(), [&](const TimelineClip& c) { return c.id == id; });
    if (found == clips.end() || found->keyframes.size() < 2)
        return std::nullopt;
    if (!m_queries.matchesGroupPreviewScope(*found)
        || !m_queries.parentGroupIsActive(*found, m_state.sampleTime, frame))
        return std::nullopt;
    return *found;
}

QList<LayerKeyframe> PreviewKeyframeGhosts::ghostKeyframes(const TimelineClip& clip) const
{
    const int limit = std::clamp(m_inputs.keyframeGhostCount, 1, kMaximumGhosts);
    QList<LayerKeyframe> selected;
    for (const LayerKeyframe& keyframe : clip.keyframes) {
        if (m_inputs.selectedKeyframeIDs.contains(keyframe.id))
            selected.append(keyframe);
    }
    std::stable_sort(selected.begin(), selected.end(),
        [](const LayerKeyframe& a, const LayerKeyframe& b) { return a.time < b.time; });
    if (!selected.isEmpty()) {
        const QUuid anchor = selected.last().id;
        const QList<LayerKeyframe> before = LayerKeyframeSampler::previousKeyframes(anchor, clip.keyframes, limit);
        return before.isEmpty() ? LayerKeyframeSampler::nextKeyframes(anchor, clip.keyframes, limit) : before;
    }
    const double local = m_state.sampleTime - clip.start.seconds;
    const QList<LayerKeyframe> before
        = LayerKeyframeSampler::previousKeyframes(local, clip.keyframes, limit, kLocalTolerance);
    return before.isEmpty() ? LayerKeyframeSampler::nextKeyframes(local, clip.keyframes, limit, kLocalTolerance)
                            : before;
}

QList<PreviewKeyframeGhosts::Ghost> PreviewKeyframeGhosts::ghosts(const PreviewFrameContext& frame) const
{
    const std::optional<TimelineClip> clip = ghostClip(frame);
    if (!clip)
        return {};
    const QList<LayerKeyframe> keyframes = ghostKeyframes(*clip);
    const qsizetype n = std::max<qsizetype>(keyframes.size(), 1);
    const double threshold = m_state.sampleTime - clip->start.seconds + kAheadThreshold;
    QList<Ghost> ghosts;
    for (qsizetype i = 0; i < keyframes.size(); ++i) {
        const LayerKeyframe& keyframe = keyframes[i];
        const bool ahead = keyframe.time > threshold;
        QString label;
        if (i == 0)
            label = ahead ? QStringLiteral("Next key") : QStringLiteral("Previous key");
        else
            label = (ahead ? QStringLiteral("Key +") : QStringLiteral("Key \u2212")) + QString::number(i + 1);
        ghosts.append(
            { keyframe, label, 0.28 + 0.55 * double(n - i) / double(n), clip->start.seconds + keyframe.time });
    }
    return ghosts;
}

PreviewKeyframeGhosts::Picture PreviewKeyframeGhosts::pictureKind(const TimelineClip& clip)
{
    if (clip.kind == ClipKind::shape || clip.shapeStyle)
        return Picture::shape;
    const bool textKind = clip.kind == ClipKind::caption || clip.kind == ClipKind::title;
    if (clip.kind == ClipKind::image || clip.kind == ClipKind::overlay
        || (!textKind && clip.track == TrackKind::overlays && !clip.textStyle) || clip.track == TrackKind::images)
        return Picture::image;
    if (textKind || clip.textStyle)
        return Picture::text;
    if (clip.kind == ClipKind::group)
        return Picture::group;
    if (clip.kind == ClipKind::broll || clip.kind == ClipKind::cameraVideo || clip.kind == ClipKind::screenVideo
        || clip.kind == ClipKind::freezeFrame || clip.track == TrackKind::broll || clip.track == TrackKind::camera
        || clip.track == TrackKind::screen)
        return Picture::video;
    return Picture::none;
}

const MediaReference* PreviewKeyframeGhosts::mediaReference(const TimelineClip& clip) const
{
    return m_inputs.project ? findMedia(m_inputs.project->media, clip.mediaID) : nullptr;
}

std::optional<QString> PreviewKeyframeGhosts::ghostPreviewMediaPath(const TimelineClip& clip) const
{
    if (m_inputs.packageURL.isEmpty())
        return std::nullopt;
    const MediaReference* reference = mediaReference(clip);
    if (!reference)
        return std::nullopt;
    // A path that leaves the package is no file of it.
    const std::optional<QString> file = resolvePackagePath(m_inputs.packageURL, reference->relativePath);
    if (!file)
        return std::nullopt;
    const QString& relative = reference->relativePath;
    const bool imported = relative.startsWith(QLatin1String("Media/Imported/"))
        || relative.startsWith(QLatin1String("Audio/Imported/"));
    if (imported && QFileInfo(*file).isFile())
        return file;
    const std::optional<QString> proxy = resolvePackagePath(
        m_inputs.packageURL, EditProxyPaths::importedProxyRelativePath(relative, m_inputs.proxyMaxEdge));
    if (proxy && QFileInfo(*proxy).isFile())
        return proxy;
    return file;
}

std::optional<FrameLayer> PreviewKeyframeGhosts::pictureLayer(
    const TimelineClip& clip, const Ghost& ghost, double stillEdge) const
{
    FrameLayer layer;
    layer.clipID = clip.id;
    layer.seconds = ghost.time;
    layer.opacity = kPictureOpacity;
    const auto videoStill = [&]() -> std::optional<FrameLayer> {
        const std::optional<QString> file = ghostPreviewMediaPath(clip);
        if (!file)
            return std::nullopt;
        layer.kind = FrameLayerKind::videoStill;
        layer.stillPath = *file;
        layer.stillSeconds = clip.sourceSeconds(ghost.time);
        layer.stillMaxEdge = stillEdge;
        return layer;
    };
    switch (pictureKind(clip)) {
    case Picture::none:
        return std::nullopt;
    case Picture::shape:
        layer.kind = FrameLayerKind::shape;
        layer.opacity = kShapePictureOpacity;
        break;
    case Picture::image: {
        // Ghosted as an image, drawn as what the clip holds: a group (no picture of its own)
        // as its members' picture, a video as the still of its frame.
        const MediaReference* reference = mediaReference(clip);
        if (clip.kind == ClipKind::group)
            layer.kind = FrameLayerKind::group;
        else if (reference && MediaImportService::classify(reference->relativePath) == MediaImportService::Kind::video)
            return videoStill();
        else
            layer.kind = FrameLayerKind::image;
        break;
    }
    case Picture::text:
        layer.kind = FrameLayerKind::text;
        break;
    case Picture::group:
        layer.kind = FrameLayerKind::group;
        break;
    case Picture::video:
        return videoStill();
    }
    return layer;
}

void PreviewKeyframeGhosts::paintGuide(
    QPainter& painter, const QSizeF& canvasSize, const LayerTransform& transform, const QString& label, double opacity)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QRectF box = LayerMotion::box(transform, canvasSize);
    if (box.isEmpty())
        return;
    // The guide's place in the row times its pose's own opacity.
    const double shown = std::clamp(opacity, 0.0, 1.0) * std::clamp(transform.opacity, 0.4, 0.9);
    painter.save();
    painter.setOpacity(shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center());
    painter.rotate(transform.rotation);
    const QRectF local(-box.width() / 2, -box.height() / 2, box.width(), box.height());
    const QPainterPath outline
        = roundedRectPath(local, LayerFrameStyle::cornerRadius(transform, box.width(), box.height()));
    QColor fill = palette.brandAccent;
    fill.setAlphaF(0.07f);
    painter.fillPath(outline, fill);
    QColor dash = palette.controlAccent;
    dash.setAlphaF(0.65f);
    QPen pen(dash, 1.5);
    pen.setDashPattern({ 6 / 1.5, 4 / 1.5 }); // in pen widths
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inside the box: the stroke's outer edge lies on the outline.
    painter.drawPath(roundedRectPath(local.adjusted(0.75, 0.75, -0.75, -0.75),
        std::max(LayerFrameStyle::cornerRadius(transform, box.width(), box.height()) - 0.75, 0.0)));

    // The label chip, its centre 11 points above the box's top edge, turned with the box.
    QFont font = painter.font();
    font.setPointSizeF(9);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QSizeF text = QFontMetricsF(font).size(Qt::TextSingleLine, label);
    QRectF chip(0, 0, text.width() + 12, text.height() + 4);
    chip.moveCenter(QPointF(0, local.top() - 11));
    QColor material = palette.elevated;
    material.setAlphaF(0.9f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(material);
    painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
    painter.setPen(palette.secondaryLabel);
    painter.drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, label);
    painter.restore();
}

} // namespace velotrine
