#include "Features/Editor/Actions/EditorVerbs.h"

namespace velotrine {

EditorVerbs::EditorVerbs(EditorController& controller, PlaybackEngine& engine)
    : m_transport(controller, engine)
    , m_cut(controller)
    , m_clips(controller)
    , m_compound(controller)
    , m_keyboard(controller)
    , m_timeline(controller, m_cut)
    , m_markers(controller)
    , m_clipboard(controller)
    , m_keyframes(controller)
    , m_zooms(controller)
    , m_pen(controller)
    , m_media(controller)
    , m_cropRoutes(controller)
    , m_background(controller)
    , m_textCommit(controller)
    , m_voiceover(controller, engine)
{
    // The checks of the clip actions, then the media actions' extraction task; a clip with no
    // id is the bin's "no clip to line up with".
    m_clips.setExtractionHandOff(
        [this](const MediaReference& video, const QString& source, bool addToTimeline, const TimelineClip& alignTo) {
            m_media.extractAudioFromVideo(video, source, addToTimeline,
                alignTo.id.isNull() ? std::nullopt : std::optional<TimelineClip>(alignTo));
        });
}

} // namespace velotrine
