#pragma once

#include "Core/Commands/CreatedIds.h"
#include "Core/Commands/EditorCommand.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/TextClipStyle.h"

#include <QUuid>

#include <optional>

namespace velotrine {

// Adds a title (overlays, top of the canvas) or a subtitle (captions, bottom, 0.78 of the
// canvas wide) at a time, on a free lane of the group open for editing.
class AddTextClipCommand final : public EditorCommand {
public:
    enum class Role { title, subtitle };

    AddTextClipCommand(
        Role role, MediaTime at, MediaTime duration, std::optional<TextClipStyle> style, std::optional<QUuid> parentID);

    QString name() const override;
    EditorCommandKind kind() const override { return EditorCommandKind::addTextClip; }
    void validate(const VelotrineProject&) const override { }
    // A redo makes the clip again under the id of the first execution.
    void execute(VelotrineProject& project) override;
    void undo(VelotrineProject& project) override;

    const std::optional<QUuid>& createdID() const { return m_createdID; }

    // The text a new clip of the role starts with, "Title" or "Subtitle".
    static QString placeholderText(Role role);

private:
    Role m_role;
    MediaTime m_at;
    MediaTime m_duration;
    std::optional<TextClipStyle> m_styleOverride;
    std::optional<QUuid> m_parentID;
    std::optional<QUuid> m_createdID;
    CreatedIds m_ids;
};

} // namespace velotrine
