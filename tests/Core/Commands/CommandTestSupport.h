#pragma once

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"

#include "../Models/ModelTestSupport.h"
#include "../Timeline/TimelineTestClips.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace velotrine {

// Clips and zoom blocks print as their JSON in failure messages.
inline void PrintTo(const TimelineClip& clip, std::ostream* out)
{
    *out << test::compactJson(clip.toJson()).toStdString();
}
inline void PrintTo(const ZoomBlock& zoom, std::ostream* out)
{
    *out << test::compactJson(zoom.toJson()).toStdString();
}

} // namespace velotrine

namespace velotrine::test {

// The validation message a command throws against the project, or nothing when it passes.
inline std::optional<QString> validationFailure(const EditorCommand& command, const VelotrineProject& project)
{
    try {
        command.validate(project);
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::commandValidation);
        return error.payload();
    }
    return std::nullopt;
}

// The commandValidation message a call throws, or nothing when it returns.
template <typename Call> std::optional<QString> failureOf(Call&& call)
{
    try {
        call();
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::commandValidation);
        return error.payload();
    }
    return std::nullopt;
}

// The prefix of a file error's text in failureOrFileErrorOf.
inline const QString kFileErrorPrefix = QStringLiteral("file error: ");

// As failureOf, and a SystemError (a file operation that failed) as its description after
// kFileErrorPrefix.
template <typename Call> std::optional<QString> failureOrFileErrorOf(Call&& call)
{
    try {
        return failureOf(std::forward<Call>(call));
    } catch (const SystemError& error) {
        return kFileErrorPrefix + error.description();
    }
}

// A project holding the clips and zoom blocks.
inline VelotrineProject projectWith(QList<TimelineClip> clips, QList<ZoomBlock> zooms = {})
{
    VelotrineProject project;
    project.timeline.clips = std::move(clips);
    project.timeline.zooms = std::move(zooms);
    return project;
}

// The start of the clip with the given number.
inline double startOf(const VelotrineProject& project, int n)
{
    return clipNamed(project.timeline.clips, n).start.seconds;
}

inline ::testing::AssertionResult hasRange(const ZoomBlock& zoom, double start, double end)
{
    if (std::abs(zoom.range.start.seconds - start) < 1e-6 && std::abs(zoom.range.end.seconds - end) < 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "range " << zoom.range.start.seconds << "..." << zoom.range.end.seconds
                                         << ", expected " << start << "..." << end;
}

} // namespace velotrine::test
