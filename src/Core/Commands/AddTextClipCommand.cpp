#include "Core/Commands/AddTextClipCommand.h"

#include "Core/Commands/NewClipPlacement.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Text/TextBoxFitting.h"

namespace velotrine {

namespace {
constexpr double kSubtitleWidth = 0.78;
} // namespace

AddTextClipCommand::AddTextClipCommand(
    Role role, MediaTime at, MediaTime duration, std::optional<TextClipStyle> style, std::optional<QUuid> parentID)
    : m_role(role)
    , m_at(at)
    , m_duration(duration)
    , m_styleOverride(std::move(style))
    , m_parentID(parentID)
{
}

QString AddTextClipCommand::placeholderText(Role role)
{
    return role == Role::title ? QStringLiteral("Title") : QStringLiteral("Subtitle");
}

QString AddTextClipCommand::name() const
{
    return m_role == Role::title ? QStringLiteral("AddTitle") : QStringLiteral("AddSubtitle");
}

void AddTextClipCommand::execute(VelotrineProject& project)
{
    const bool title = m_role == Role::title;
    const TextClipStyle style
        = m_styleOverride.value_or(title ? TextClipStyle::titleDefault(placeholderText(m_role))
                                         : TextClipStyle::subtitleDefault(placeholderText(m_role)));
    const double canvasWidth = double(project.canvas.width);
    const double canvasHeight = double(project.canvas.height);
    TextBoxFitting::NormalizedSize box;
    if (title) {
        box = TextBoxFitting::fittedNormalizedBox(style, canvasWidth, canvasHeight);
    } else {
        box.width = kSubtitleWidth;
        box.height = TextBoxFitting::fittedNormalizedBox(style, canvasWidth, canvasHeight, kSubtitleWidth).height;
    }
    const TextClipStyle::AnchorPoint centre = TextClipStyle::anchorCenter(
        title ? TextClipStyle::CanvasAnchor::top : TextClipStyle::CanvasAnchor::bottom, box.width, box.height, 0);

    const TrackKind track = title ? TrackKind::overlays : TrackKind::captions;
    TimelineClip clip = NewClipPlacement::blankClip(
        m_ids.run().next(), title ? ClipKind::title : ClipKind::caption, track, m_at, m_duration);
    clip.transform = LayerTransform::identity;
    clip.transform.x = centre.x;
    clip.transform.y = centre.y;
    clip.transform.width = box.width;
    clip.transform.height = box.height;
    clip.layerIndex = NewClipPlacement::topLane(project, track, m_parentID);
    clip.label = style.text;
    clip.textStyle = style;
    clip.parentID = m_parentID;
    m_createdID = NewClipPlacement::insert(project, std::move(clip));
}

void AddTextClipCommand::undo(VelotrineProject& project) { NewClipPlacement::remove(project, m_createdID); }

} // namespace velotrine
