#include "Core/Commands/SetCoverCommand.h"
#include "Core/Commands/SetCursorCommand.h"
#include "Core/Commands/SetInteractionSoundsCommand.h"
#include "Core/Commands/SetKeyDisplayCommand.h"

#include "CommandTestSupport.h"

namespace velotrine {
namespace {

using test::validationFailure;

TEST(SetCursorCommand, clampsTheStoredScale_andUndoRestoresTheFormerRecord)
{
    for (const auto& [given, stored] : { std::pair { 3.0, 2.5 }, std::pair { 0.5, 0.6 }, std::pair { 1.2, 1.2 } }) {
        VelotrineProject project;
        project.cursor.scale = 1.7;
        const VelotrineProject before = project;
        CursorEnhancement cursor;
        cursor.scale = given;
        SetCursorCommand command(cursor);
        command.execute(project);
        EXPECT_EQ(project.cursor.scale, stored);
        EXPECT_EQ(command.cursor().scale, given);
        command.undo(project);
        EXPECT_EQ(project, before);
    }
}

TEST(SetKeyDisplayCommand, validation_ranges_scaleFirst)
{
    struct Case {
        double scale;
        double hold;
        std::optional<QString> failure;
    };
    const QString scale = QStringLiteral("Key display scale out of range");
    const QString hold = QStringLiteral("Key hold duration out of range");
    const Case cases[] = {
        { 0.4, 1, std::nullopt },
        { 3, 4, std::nullopt },
        { 0.39, 1, scale },
        { 3.01, 1, scale },
        { 1, 0.19, hold },
        { 1, 0.2, std::nullopt },
        { 5, 9, scale },
    };
    for (const Case& c : cases) {
        KeyDisplaySettings settings;
        settings.scale = c.scale;
        settings.holdDuration = c.hold;
        EXPECT_EQ(validationFailure(SetKeyDisplayCommand(settings), VelotrineProject {}), c.failure)
            << c.scale << " " << c.hold;
    }
}

TEST(SetInteractionSoundsCommand, validation_volumeFromZeroToOneAndAHalf)
{
    for (const auto& [volume, accepted] :
        { std::pair { 1.5, true }, std::pair { 0.0, true }, std::pair { 1.51, false }, std::pair { -0.01, false } }) {
        InteractionSoundSettings settings;
        settings.volume = volume;
        EXPECT_EQ(validationFailure(SetInteractionSoundsCommand(settings), VelotrineProject {}),
            accepted ? std::nullopt : std::optional(QStringLiteral("Click volume out of range")))
            << volume;
    }
}

TEST(SetCoverCommand, undoRestoresTheFormerCover_andDoesNothingBeforeExecution)
{
    VelotrineProject project;
    const VelotrineProject before = project;
    ProjectCover custom = project.cover;
    custom.source = ProjectCover::Source::custom;
    custom.customRelativePath = QStringLiteral("Cover/custom.png");
    SetCoverCommand command(custom);
    command.undo(project);
    EXPECT_EQ(project, before);
    command.execute(project);
    EXPECT_EQ(project.cover, custom);
    command.undo(project);
    EXPECT_EQ(project.cover, before.cover);
}

} // namespace
} // namespace velotrine
