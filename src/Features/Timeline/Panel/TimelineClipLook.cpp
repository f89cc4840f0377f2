#include "Features/Timeline/Panel/TimelineClipLook.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/EnumNames.h"

namespace velotrine::TimelineClipLook {

QColor trackColor(TrackKind track)
{
    switch (track) {
    case TrackKind::camera:
        return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::pink);
    case TrackKind::microphone:
        return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::green);
    case TrackKind::systemAudio:
        return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::teal);
    case TrackKind::interactionSounds:
        return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::purple);
    case TrackKind::music:
        return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::indigo);
    case TrackKind::soundEffects:
        return QColor::fromRgbF(0.55f, 0.42f, 0.78f);
    case TrackKind::broll:
        return QColor::fromRgbF(0.28f, 0.52f, 0.82f);
    case TrackKind::images:
    case TrackKind::overlays:
        return VelotrineTheme::timelineOverlay();
    case TrackKind::captions:
        return VelotrineTheme::caption();
    case TrackKind::keyDisplay:
        return VelotrineTheme::systemColor(VelotrineTheme::SystemColor::cyan);
    case TrackKind::markers:
        return QColor(0x3B, 0x82, 0xF6);
    case TrackKind::screen:
    case TrackKind::zoomPan:
    case TrackKind::effects:
    case TrackKind::cameraLayout:
        break;
    }
    return VelotrineChromeContext::palette().brandAccent;
}

QColor fillColor(const TimelineClip& clip)
{
    switch (clip.kind) {
    case ClipKind::image:
    case ClipKind::overlay:
        return VelotrineTheme::timelineOverlay();
    case ClipKind::caption:
        return VelotrineTheme::caption();
    case ClipKind::title:
        return VelotrineTheme::timelineTitle();
    case ClipKind::freezeFrame:
        return QColor::fromRgbF(0.45f, 0.48f, 0.55f);
    case ClipKind::shape:
        return VelotrineTheme::timelineShape();
    case ClipKind::path:
        return VelotrineTheme::timelinePath();
    case ClipKind::group:
        return VelotrineTheme::compound();
    default:
        return trackColor(clip.track);
    }
}

int groupChildCount(const TimelineClip& clip, const TimelineClipIndex* index)
{
    return clip.kind == ClipKind::group && index ? int(index->childIDsByParent.value(clip.id).size()) : 0;
}

QString label(const TimelineClip& clip, int childCount)
{
    if (clip.kind == ClipKind::group)
        return clip.label.value_or(QStringLiteral("Compound")) + QStringLiteral(" · ") + QString::number(childCount);
    if (clip.textStyle && !clip.textStyle->text.isEmpty())
        return clip.textStyle->text;
    if (clip.label)
        return *clip.label;
    return displayName(clip.kind);
}

} // namespace velotrine::TimelineClipLook
