#include "Core/Commands/ReplaceClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

namespace velotrine {

namespace {
const QString kClipNotFound = QStringLiteral("Clip not found");
} // namespace

ReplaceClipsCommand::ReplaceClipsCommand(QList<TimelineClip> clips)
    : m_clips(std::move(clips))
{
}

void ReplaceClipsCommand::validate(const VelotrineProject& project) const
{
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(project.timeline.clips);
    for (const TimelineClip& clip : m_clips) {
        if (CommandSupport::indexOf(index, clip.id) >= 0)
            return;
    }
    CommandSupport::fail(kClipNotFound);
}

void ReplaceClipsCommand::execute(VelotrineProject& project)
{
    m_previous.clear();
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    for (const TimelineClip& clip : m_clips) {
        const qsizetype i = CommandSupport::indexOf(index, clip.id);
        if (i < 0)
            continue;
        m_previous.append(clips[i]);
        clips[i] = clip;
    }
    if (m_previous.isEmpty())
        CommandSupport::fail(kClipNotFound);
}

void ReplaceClipsCommand::undo(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    // Backwards, so a clip listed twice ends with its value from before the first entry.
    for (auto it = m_previous.crbegin(); it != m_previous.crend(); ++it) {
        const qsizetype i = CommandSupport::indexOf(index, it->id);
        if (i >= 0)
            clips[i] = *it;
    }
}

} // namespace velotrine
