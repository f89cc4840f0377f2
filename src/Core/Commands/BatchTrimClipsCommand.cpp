#include "Core/Commands/BatchTrimClipsCommand.h"

#include "Core/Commands/ClipTrim.h"
#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/TrimClipCommand.h"
#include "Core/Models/VelotrineProject.h"

#include <utility>

namespace velotrine {

BatchTrimClipsCommand::BatchTrimClipsCommand(QList<Item> items, bool ripple)
    : m_items(std::move(items))
    , m_ripple(ripple)
{
}

QString BatchTrimClipsCommand::name() const
{
    return m_ripple ? QStringLiteral("RippleTrimClips") : QStringLiteral("TrimClips");
}

void BatchTrimClipsCommand::validate(const VelotrineProject& project) const
{
    if (m_items.isEmpty())
        CommandSupport::fail(QStringLiteral("No clips to trim"));
    const TimelineDocument::ClipIndex index = project.timeline.clipIndex();
    for (const Item& item : m_items) {
        if (CommandSupport::indexOf(index, item.clipID) < 0)
            CommandSupport::fail(QStringLiteral("Clip not found"));
        if (!(item.newDuration.seconds > TrimClipCommand::kShortestDuration))
            CommandSupport::fail(QStringLiteral("Duration too short"));
    }
}

void BatchTrimClipsCommand::execute(VelotrineProject& project)
{
    m_previous.capture(project);
    for (const Item& item : std::as_const(m_items))
        trimClip(item.clipID, item.newStart, item.newDuration, m_ripple, project);
    m_previous.settle(project);
}

void BatchTrimClipsCommand::undo(VelotrineProject& project)
{
    m_previous.restore(project, QStringLiteral("Cannot undo trim"));
}

} // namespace velotrine
