#include "Core/Utilities/ErrorDetail.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/VelotrineError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace velotrine {
namespace {

TEST(ErrorDetail, detailLine_followsDescriptionDomainUnderlyingRules)
{
    const SystemError cause(QStringLiteral("Y"), -3, QStringLiteral("E"));
    struct Case {
        const char* name;
        SystemError error;
        QString line;
    };
    const Case cases[] = {
        { "description and domain", SystemError(QStringLiteral("X"), 7, QStringLiteral("D")),
            QStringLiteral("D (X code 7)") },
        { "with underlying", SystemError(QStringLiteral("X"), 7, QStringLiteral("D"), cause),
            QStringLiteral("D (X code 7) underlying: Y -3 E") },
        { "general code 0 is empty", SystemError(QString::fromLatin1(SystemError::generalDomain), 0, QString()),
            QString() },
        { "general code 1 keeps the pair", SystemError(QString::fromLatin1(SystemError::generalDomain), 1, QString()),
            QStringLiteral("(General code 1)") },
        { "empty description starts with the pair", SystemError(QStringLiteral("X"), -2, QString()),
            QStringLiteral("(X code -2)") },
        { "general code 0 with only a cause",
            SystemError(QString::fromLatin1(SystemError::generalDomain), 0, QString(), cause),
            QStringLiteral("underlying: Y -3 E") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(velotrineDetail(c.error), c.line) << c.name;
}

TEST(ErrorDetail, ourErrorTypes_carryTheirTypeAndKindAsDomainAndCode)
{
    EXPECT_EQ(velotrineDetail(VelotrineError::exportFailed(QStringLiteral("disk"))),
        QStringLiteral("Export failed: disk (Velotrine.VelotrineError code 4)"));
    EXPECT_EQ(
        velotrineDetail(VelotrineError::cancelled()), QStringLiteral("Cancelled. (Velotrine.VelotrineError code 9)"));
    EXPECT_EQ(
        velotrineDetail(JsonError(JsonError::Kind::keyNotFound, QStringLiteral("metadata"), QStringLiteral("missing"))),
        QStringLiteral("metadata: missing (Velotrine.JsonError code 1)"));
    EXPECT_EQ(velotrineDetail(std::runtime_error("boom")), QStringLiteral("boom (std::runtime_error code 1)"));
}

TEST(ErrorDetail, errnoAndSystemErrors_areInThePosixDomain)
{
    const QString line = velotrineDetail(SystemError::posix(ENOENT));
    EXPECT_TRUE(line.endsWith(QStringLiteral(" (POSIX code 2)"))) << line.toStdString();
    EXPECT_GT(line.size(), QStringLiteral(" (POSIX code 2)").size());
    EXPECT_EQ(velotrineDetail(std::system_error(EACCES, std::generic_category())),
        QString::fromStdString(std::generic_category().message(EACCES)) + QStringLiteral(" (POSIX code 13)"));
}

TEST(ErrorDetail, nestedException_becomesUnderlyingOnlyWhenItIsAnError)
{
    try {
        try {
            throw SystemError(QString::fromLatin1(SystemError::ffmpegDomain), -5, QStringLiteral("I/O error"));
        } catch (...) {
            std::throw_with_nested(VelotrineError::recordingFailed(QStringLiteral("encoder")));
        }
    } catch (const std::exception& error) {
        EXPECT_EQ(velotrineDetail(error),
            QStringLiteral("Recording failed: encoder (Velotrine.VelotrineError code 1) "
                           "underlying: FFmpeg -5 I/O error"));
    }
    try {
        try {
            throw 42;
        } catch (...) {
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (const std::exception& error) {
        EXPECT_TRUE(velotrineDetail(error).startsWith(QStringLiteral("outer (")));
        EXPECT_FALSE(velotrineDetail(error).contains(QStringLiteral("underlying")));
    }
}

TEST(ErrorDetail, exceptionPointer_ofAnyObject_neverFails)
{
    EXPECT_EQ(velotrineDetail(std::make_exception_ptr(VelotrineError::diskFull())),
        QStringLiteral("Not enough disk space to continue recording or saving. (Velotrine.VelotrineError code 8)"));
    EXPECT_EQ(velotrineDetail(std::make_exception_ptr(7)), QStringLiteral("unknown error"));
    EXPECT_EQ(velotrineDetail(std::exception_ptr()), QString());
}

TEST(VelotrineError, permissionMessages_keepTheProductNameAndNameNoMacPlaces)
{
    using Kind = VelotrineError::PermissionKind;
    EXPECT_EQ(VelotrineError::permissionDenied(Kind::microphone).errorDescription(),
        QStringLiteral(
            "Microphone permission is required. Enable it in your desktop's Settings → Privacy → Microphone."));
    EXPECT_EQ(VelotrineError::permissionDenied(Kind::camera).errorDescription(),
        QStringLiteral("Camera permission is required. Enable it in your desktop's Settings → Privacy → Camera."));
    for (Kind kind : { Kind::screenRecording, Kind::microphone, Kind::camera, Kind::systemAudio }) {
        const QString text = VelotrineError::permissionDenied(kind).errorDescription();
        EXPECT_FALSE(text.contains(QStringLiteral("System Settings")));
        EXPECT_FALSE(text.contains(QStringLiteral("⌘")));
        EXPECT_FALSE(text.contains(QStringLiteral("Velotrine")));
    }
    EXPECT_TRUE(VelotrineError::permissionDenied(Kind::screenRecording)
                    .errorDescription()
                    .startsWith(QStringLiteral(
                        "Screen Recording permission is missing or not active for this Zephyrcut build.")));
}

} // namespace
} // namespace velotrine
