#include "Core/Commands/UpdateMediaMetadataCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

namespace {

MediaReference* findMedia(QList<MediaReference>& media, const QUuid& id)
{
    const auto found = std::find_if(media.begin(), media.end(), [&](const MediaReference& e) { return e.id == id; });
    return found == media.end() ? nullptr : &*found;
}

} // namespace

UpdateMediaMetadataCommand::UpdateMediaMetadataCommand(QList<MediaReference> updates)
    : m_updates(std::move(updates))
{
}

void UpdateMediaMetadataCommand::validate(const VelotrineProject& project) const
{
    for (const MediaReference& update : m_updates) {
        if (std::any_of(project.media.cbegin(), project.media.cend(),
                [&](const MediaReference& e) { return e.id == update.id; }))
            return;
    }
    CommandSupport::fail(QStringLiteral("Media not found"));
}

void UpdateMediaMetadataCommand::execute(VelotrineProject& project)
{
    m_previous.clear();
    for (const MediaReference& update : std::as_const(m_updates)) {
        MediaReference* entry = findMedia(project.media, update.id);
        if (!entry)
            continue;
        if (!m_previous.contains(update.id))
            m_previous.insert(update.id, *entry);
        *entry = update;
    }
}

void UpdateMediaMetadataCommand::undo(VelotrineProject& project)
{
    for (auto it = m_previous.cbegin(); it != m_previous.cend(); ++it) {
        if (MediaReference* entry = findMedia(project.media, it.key()))
            *entry = it.value();
    }
}

} // namespace velotrine
