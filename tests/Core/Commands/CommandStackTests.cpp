#include "Core/Commands/CommandStack.h"

#include "Core/Commands/EditPostProcessing.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Timeline/TimelineClipLaneResolver.h"

#include "CommandTestSupport.h"

#include <random>

namespace velotrine {
namespace {

using test::failureOf;

// A command that counts its calls on a marker field of the project and fails where told.
class CountingCommand final : public EditorCommand {
public:
    explicit CountingCommand(QString name)
        : m_name(std::move(name))
    {
    }
    QString name() const override { return m_name; }
    EditorCommandKind kind() const override { return EditorCommandKind::setCover; }
    void validate(const VelotrineProject&) const override
    {
        ++validations;
        if (failValidation)
            throw VelotrineError::commandValidation(QStringLiteral("Refused"));
    }
    void execute(VelotrineProject& project) override
    {
        if (failExecution)
            throw VelotrineError::commandValidation(QStringLiteral("Broken"));
        project.timeline.editorPixelsPerSecond += 1;
    }
    void undo(VelotrineProject& project) override
    {
        if (failUndo)
            throw VelotrineError::commandValidation(QStringLiteral("Cannot undo"));
        project.timeline.editorPixelsPerSecond -= 1;
    }

    mutable int validations = 0;
    bool failValidation = false;
    bool failExecution = false;
    bool failUndo = false;

private:
    QString m_name;
};

QStringList logNames(const CommandStack& stack)
{
    QStringList names;
    for (const CommandLogEntry& entry : stack.log()) {
        names.append(entry.name);
        EXPECT_FALSE(entry.detail.has_value());
    }
    return names;
}

TEST(CommandStack, performUndoRedo_logsTheNameThenUndoAndRedo_andRedoValidatesAgain)
{
    CommandStack stack;
    int changes = 0;
    QObject::connect(&stack, &CommandStack::historyChanged, [&] { ++changes; });
    VelotrineProject project;
    const double before = project.timeline.editorPixelsPerSecond;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    auto command = std::make_shared<CountingCommand>(QStringLiteral("X"));

    stack.perform(command, project);
    EXPECT_GE(project.metadata.modifiedAt, start);
    EXPECT_GE(stack.log().last().timestamp, project.metadata.modifiedAt);
    stack.undo(project);
    EXPECT_EQ(project.timeline.editorPixelsPerSecond, before);
    EXPECT_EQ(stack.redoStack().size(), 1);
    stack.redo(project);

    EXPECT_EQ(logNames(stack), (QStringList { "X", "Undo X", "Redo X" }));
    EXPECT_EQ(command->validations, 2);
    EXPECT_EQ(project.timeline.editorPixelsPerSecond, before + 1);
    EXPECT_EQ(stack.undoStack(), QList<CommandStack::CommandPointer> { command });
    EXPECT_TRUE(stack.redoStack().isEmpty());
    EXPECT_EQ(changes, 3);
}

TEST(CommandStack, emptyUndoAndRedo_changeNothingLogNothingAndStampNothing)
{
    CommandStack stack;
    VelotrineProject project;
    const VelotrineProject before = project;
    stack.undo(project);
    stack.redo(project);
    EXPECT_EQ(project, before);
    EXPECT_TRUE(stack.log().isEmpty());
}

TEST(CommandStack, failedValidationOrExecution_leavesListsLogAndDateAlone)
{
    for (const bool atValidation : { true, false }) {
        CommandStack stack;
        VelotrineProject project;
        stack.perform(std::make_shared<CountingCommand>(QStringLiteral("A")), project);
        stack.undo(project);
        const QDateTime stamped = project.metadata.modifiedAt;
        auto failing = std::make_shared<CountingCommand>(QStringLiteral("B"));
        failing->failValidation = atValidation;
        failing->failExecution = !atValidation;
        EXPECT_EQ(failureOf([&] { stack.perform(failing, project); }),
            atValidation ? QStringLiteral("Refused") : QStringLiteral("Broken"));
        EXPECT_TRUE(stack.undoStack().isEmpty());
        EXPECT_EQ(stack.redoStack().size(), 1);
        EXPECT_EQ(stack.log().size(), 2);
        EXPECT_EQ(project.metadata.modifiedAt, stamped);
    }
}

TEST(CommandStack, performAfterUndo_emptiesTheRedoList)
{
    CommandStack stack;
    VelotrineProject project;
    stack.perform(std::make_shared<CountingCommand>(QStringLiteral("A")), project);
    stack.undo(project);
    stack.perform(std::make_shared<CountingCommand>(QStringLiteral("B")), project);
    EXPECT_TRUE(stack.redoStack().isEmpty());
    EXPECT_FALSE(stack.canRedo());
}

TEST(CommandStack, twoUndosReverseTheOrder_twoRedosRepeatIt)
{
    CommandStack stack;
    VelotrineProject project;
    auto a = std::make_shared<CountingCommand>(QStringLiteral("A"));
    auto b = std::make_shared<CountingCommand>(QStringLiteral("B"));
    stack.perform(a, project);
    stack.perform(b, project);
    stack.undo(project);
    stack.undo(project);
    stack.redo(project);
    stack.redo(project);
    EXPECT_EQ(logNames(stack), (QStringList { "A", "B", "Undo B", "Undo A", "Redo A", "Redo B" }));
    EXPECT_EQ(stack.undoStack(), (QList<CommandStack::CommandPointer> { a, b }));
}

TEST(CommandStack, failedUndo_losesThatCommand_theNextUndoTakesTheOneBefore)
{
    CommandStack stack;
    VelotrineProject project;
    auto a = std::make_shared<CountingCommand>(QStringLiteral("A"));
    auto b = std::make_shared<CountingCommand>(QStringLiteral("B"));
    stack.perform(a, project);
    stack.perform(b, project);
    b->failUndo = true;
    EXPECT_EQ(failureOf([&] { stack.undo(project); }), QStringLiteral("Cannot undo"));
    EXPECT_EQ(stack.undoStack(), QList<CommandStack::CommandPointer> { a });
    EXPECT_TRUE(stack.redoStack().isEmpty());
    stack.undo(project);
    EXPECT_EQ(stack.redoStack(), QList<CommandStack::CommandPointer> { a });
    EXPECT_EQ(logNames(stack), (QStringList { "A", "B", "Undo A" }));

    // A redo whose validation now fails is lost the same way.
    a->failValidation = true;
    EXPECT_EQ(failureOf([&] { stack.redo(project); }), QStringLiteral("Refused"));
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
}

TEST(CommandStack, recordAlreadyApplied_pushesStampsAndLogsWithoutExecuting)
{
    CommandStack stack;
    VelotrineProject project;
    auto done = std::make_shared<CountingCommand>(QStringLiteral("ModifyClip"));
    stack.perform(std::make_shared<CountingCommand>(QStringLiteral("A")), project);
    stack.undo(project);
    const double before = project.timeline.editorPixelsPerSecond;
    stack.recordAlreadyApplied(done, project);
    EXPECT_EQ(project.timeline.editorPixelsPerSecond, before);
    EXPECT_EQ(done->validations, 0);
    EXPECT_TRUE(stack.redoStack().isEmpty());
    EXPECT_EQ(logNames(stack).last(), QStringLiteral("ModifyClip"));
}

TEST(CommandStack, clearHistory_emptiesBothListsAndKeepsTheLog)
{
    CommandStack stack;
    VelotrineProject project;
    stack.perform(std::make_shared<CountingCommand>(QStringLiteral("A")), project);
    stack.perform(std::make_shared<CountingCommand>(QStringLiteral("B")), project);
    stack.undo(project);
    stack.clearHistory();
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.log().size(), 3);
}

// The stack skips the lane pass for edits that move nothing once it knows the lanes are
// resolved. Random edits, half of them moves and trims, half of them looks only, must leave
// exactly what the full pass leaves after each, from a project loaded with overlaps, through
// undo and redo too.
TEST(CommandStack, editsThatMoveNothing_endWhereTheFullLanePassEnds)
{
    QList<TimelineClip> clips;
    const TrackKind tracks[] = { TrackKind::overlays, TrackKind::music, TrackKind::images, TrackKind::camera };
    for (int n = 1; n <= 24; ++n) {
        const TrackKind track = tracks[n % 4];
        const ClipKind kind = track == TrackKind::music ? ClipKind::music
            : track == TrackKind::camera                ? ClipKind::cameraVideo
                                                        : ClipKind::overlay;
        clips.append(test::timelineClip(n, track, (n * 7 % 11) * 0.5, 1.5 + (n % 3), n % 2, kind));
    }
    const VelotrineProject loaded = test::projectWith(clips); // overlapping, as a hand-edited file might be

    std::mt19937 random(20261218);
    VelotrineProject stacked = loaded;
    VelotrineProject reference = loaded;
    CommandStack stack;
    for (int step = 0; step < 300; ++step) {
        const QList<TimelineClip>& now = stacked.timeline.clips;
        TimelineClip clip = now[qsizetype(random() % std::uint32_t(now.size()))];
        switch (random() % 4) {
        case 0:
            clip.start = MediaTime(double(random() % 40) * 0.25);
            break;
        case 1:
            clip.duration = MediaTime(0.5 + double(random() % 8) * 0.5);
            break;
        case 2:
            clip.transform.x = double(random() % 100) / 100;
            break;
        default:
            clip.transform.opacity = double(random() % 100) / 100;
            break;
        }
        const auto command = std::make_shared<ModifyClipCommand>(clip);
        stack.perform(command, stacked);
        command->validate(reference);
        command->execute(reference);
        EditPostProcessing::afterPerform(*command, reference);
        ASSERT_EQ(stacked.timeline.clips, reference.timeline.clips) << "step " << step;
        if (step % 50 == 49) {
            const QList<TimelineClip> performed = stacked.timeline.clips;
            stack.undo(stacked);
            stack.redo(stacked);
            ASSERT_EQ(stacked.timeline.clips, performed) << "step " << step;
        }
    }
}

} // namespace
} // namespace velotrine
