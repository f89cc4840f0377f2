#pragma once

#include "Core/Commands/EditorCommand.h"
#include "Core/Models/MediaReference.h"

#include <QHash>
#include <QList>
#include <QUuid>

namespace velotrine {

// Replaces media entries by refreshed copies (pixel size and duration read again from their
// files), matched by id; the media list keeps its order.
class UpdateMediaMetadataCommand final : public EditorCommand {
public:
    explicit UpdateMediaMetadataCommand(QList<MediaReference> updates);

    QString name() const override { return QStringLiteral("UpdateMediaMetadata"); }
    EditorCommandKind kind() const override { return EditorCommandKind::updateMediaMetadata; }
    // "Media not found" unless some update names an entry.
    void validate(const VelotrineProject& project) const override;
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

private:
    QList<MediaReference> m_updates;
    QHash<QUuid, MediaReference> m_previous;
};

} // namespace velotrine
