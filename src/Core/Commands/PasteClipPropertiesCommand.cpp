#include "Core/Commands/PasteClipPropertiesCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Text/TextBoxFitting.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr double kSlowest = 0.05;
constexpr double kFastest = 20;
constexpr double kSpeedSlack = 0.001;
constexpr double kShortestClip = 0.05;
constexpr double kSilent = 0.001;

using Channel = ClipPropertyChannels::Channel;

void pasteLayout(const LayerTransform& from, ClipPropertyChannels channels, LayerTransform& to)
{
    if (channels.contains(Channel::position)) {
        to.x = from.x;
        to.y = from.y;
    }
    if (channels.contains(Channel::size)) {
        to.width = from.width;
        to.height = from.height;
    }
    if (channels.contains(Channel::rotate)) {
        to.rotation = from.rotation;
        to.rotateX = from.rotateX;
        to.rotateY = from.rotateY;
        to.perspective = from.perspective;
    }
    if (channels.contains(Channel::opacity))
        to.opacity = from.opacity;
    if (channels.contains(Channel::maskAndCorners)) {
        to.cornerRadius = from.cornerRadius;
        to.maskShape = from.maskShape;
        to.maskPathPoints = from.maskPathPoints;
        to.invertMask = from.invertMask;
        to.invertMaskOpacity = from.invertMaskOpacity;
        to.maskFeather = from.maskFeather;
        to.frameFillHex = from.frameFillHex;
        to.flipHorizontal = from.flipHorizontal;
        to.flipVertical = from.flipVertical;
    }
    if (channels.contains(Channel::crop)) {
        to.cropLeft = from.cropLeft;
        to.cropRight = from.cropRight;
        to.cropTop = from.cropTop;
        to.cropBottom = from.cropBottom;
    }
}

bool takesTextStyle(const TimelineClip& clip)
{
    return clip.textStyle || clip.kind == ClipKind::caption || clip.kind == ClipKind::title
        || clip.track == TrackKind::overlays || clip.track == TrackKind::captions;
}

} // namespace

PasteClipPropertiesCommand::PasteClipPropertiesCommand(ClipPropertiesSnapshot snapshot, ClipPropertyChannels channels,
    QList<QUuid> targetIDs, bool adjustDurationForSpeed, double canvasWidth, double canvasHeight)
    : m_snapshot(std::move(snapshot))
    , m_channels(channels)
    , m_targetIDs(std::move(targetIDs))
    , m_adjustDurationForSpeed(adjustDurationForSpeed)
    , m_canvasWidth(canvasWidth)
    , m_canvasHeight(canvasHeight)
{
}

QList<QUuid> PasteClipPropertiesCommand::targets(
    const QList<QUuid>& given, const QList<QUuid>& selected, const std::optional<QUuid>& focused)
{
    if (!given.isEmpty())
        return given;
    if (!selected.isEmpty())
        return selected;
    return focused ? QList<QUuid> { *focused } : QList<QUuid> {};
}

void PasteClipPropertiesCommand::validate(const VelotrineProject& project) const
{
    if (m_channels.isEmpty())
        CommandSupport::fail(QStringLiteral("Choose at least one property"));
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(project.timeline.clips);
    if (std::none_of(m_targetIDs.cbegin(), m_targetIDs.cend(),
            [&](const QUuid& id) { return CommandSupport::indexOf(index, id) >= 0; }))
        CommandSupport::fail(QStringLiteral("No clips selected"));
}

void PasteClipPropertiesCommand::apply(const ClipPropertiesSnapshot& snapshot, ClipPropertyChannels channels,
    TimelineClip& clip, bool adjustDurationForSpeed, double canvasWidth, double canvasHeight)
{
    pasteLayout(snapshot.transform, channels, clip.transform);
    if (channels.contains(Channel::volume)) {
        clip.volume = snapshot.volume;
        clip.isMuted = snapshot.volume <= kSilent || snapshot.isMuted;
    }
    if (channels.contains(Channel::speed)) {
        const double oldSpeed = std::max(clip.speed, kSlowest);
        const double newSpeed = std::clamp(snapshot.speed, kSlowest, kFastest);
        if (adjustDurationForSpeed && std::abs(newSpeed - oldSpeed) > kSpeedSlack) {
            const double oldDuration = clip.duration.seconds;
            const double newDuration = std::max(oldSpeed * oldDuration / newSpeed, kShortestClip);
            clip.duration = MediaTime(newDuration);
            clip.retimeKeyframesForDurationChange(oldDuration, newDuration);
        }
        clip.speed = newSpeed;
    }
    if (!channels.contains(Channel::textStyle))
        return;
    if (snapshot.textStyle && takesTextStyle(clip)) {
        TextClipStyle style = *snapshot.textStyle;
        if (clip.textStyle) {
            // The clip's own words stay with their timings, so no word is lit on another
            // caption's times.
            if (!clip.textStyle->text.trimmed().isEmpty()) {
                style.text = clip.textStyle->text;
                style.wordTimings = clip.textStyle->wordTimings;
            }
            style.pathClipID = clip.textStyle->pathClipID;
            style.pathOffset = clip.textStyle->pathOffset;
        }
        clip.textStyle = style;
    }
    if (clip.textStyle && clip.textStyle->boxSizing != TextClipStyle::BoxSizing::fixed) {
        clip.transform
            = TextBoxFitting::fittedTransform(*clip.textStyle, clip.transform, canvasWidth, canvasHeight, true);
        if (channels.contains(Channel::position)) {
            clip.transform.x = snapshot.transform.x;
            clip.transform.y = snapshot.transform.y;
        }
    }
}

void PasteClipPropertiesCommand::execute(VelotrineProject& project)
{
    m_before.capture(project);
    m_previous.clear();
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    for (const QUuid& id : std::as_const(m_targetIDs)) {
        const qsizetype i = CommandSupport::indexOf(index, id);
        if (i < 0)
            continue;
        if (!m_previous.contains(id))
            m_previous.insert(id, clips[i]);
        apply(m_snapshot, m_channels, clips[i], m_adjustDurationForSpeed, m_canvasWidth, m_canvasHeight);
    }
    CommandSupport::sortClipsByStart(clips);
}

void PasteClipPropertiesCommand::undo(VelotrineProject& project)
{
    if (m_before.isCaptured())
        project.timeline.clips = m_before.clips();
}

} // namespace velotrine
