#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportSourceResolver.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class ExportSourceResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Media"));
        QDir(m_dir.path()).mkpath(QStringLiteral("Proxies"));
    }

    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

    void writeMovie(const QString& relative) const
    {
        TestPatternOptions options;
        options.durationSeconds = 0.5;
        options.size = QSize(160, 90);
        writeTestPattern(path(relative), options);
    }

    // A recording cut short while it was written: its header and nothing after.
    void writeTruncatedMovie(const QString& relative) const
    {
        writeMovie(relative);
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(600);
    }

    QString resolve(bool preferProxy, const ExportSourceResolver::EnsureScreenProxy& ensure = {}) const
    {
        return ExportSourceResolver::resolvedExportVideoPath(
            m_dir.path(), QStringLiteral("Media/screen.mov"), preferProxy, ensure);
    }

    QTemporaryDir m_dir;
};

TEST_F(ExportSourceResolverTest, aMissingRecordingFailsBeforeAnyProxyIsLookedAt)
{
    writeMovie(QStringLiteral("Proxies/screen_proxy_720.mov"));
    bool asked = false;
    try {
        resolve(true, [&](const QString&, const QString&, int) { return asked = true; });
        FAIL();
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription().contains(QStringLiteral("Missing video: Media/screen.mov")), true)
            << qPrintable(error.errorDescription());
        EXPECT_EQ(error.payload(), "Missing video: Media/screen.mov");
    }
    EXPECT_FALSE(asked);
    // A path that leaves the package is missing too.
    EXPECT_THROW(
        ExportSourceResolver::resolvedExportVideoPath(m_dir.path(), QStringLiteral("../x.mov"), false), VelotrineError);
}

TEST_F(ExportSourceResolverTest, theProxyIsTakenWhenPreferredOrWhenTheRecordingCannotBeDecoded)
{
    writeMovie(QStringLiteral("Media/screen.mov"));
    writeMovie(QStringLiteral("Proxies/screen_proxy_720.mov"));
    EXPECT_EQ(resolve(false), path(QStringLiteral("Media/screen.mov")));
    EXPECT_EQ(resolve(true), path(QStringLiteral("Proxies/screen_proxy_720.mov")));

    writeTruncatedMovie(QStringLiteral("Media/screen.mov"));
    EXPECT_FALSE(ExportSourceResolver::videoAssetIsReadable(path(QStringLiteral("Media/screen.mov"))));
    EXPECT_EQ(resolve(false), path(QStringLiteral("Proxies/screen_proxy_720.mov")));
}

TEST_F(ExportSourceResolverTest, aProxyLinkedOutOfThePackageIsNeverRead)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString elsewhere = QDir(outside.path()).filePath(QStringLiteral("movie.mov"));
    TestPatternOptions options;
    options.durationSeconds = 0.5;
    options.size = QSize(160, 90);
    writeTestPattern(elsewhere, options);
    ASSERT_TRUE(QFile::link(elsewhere, path(QStringLiteral("Proxies/screen_proxy_720.mov"))));

    writeMovie(QStringLiteral("Media/screen.mov"));
    EXPECT_EQ(resolve(true), path(QStringLiteral("Media/screen.mov")));
    writeTruncatedMovie(QStringLiteral("Media/screen.mov"));
    EXPECT_THROW(resolve(false), VelotrineError);
}

TEST_F(ExportSourceResolverTest, withoutAReadableSourceTheProxyIsMadeOrTheExportAsksToWait)
{
    writeTruncatedMovie(QStringLiteral("Media/screen.mov"));
    const QString wait = QStringLiteral(
        "Could not open the screen recording for export. Wait for the edit proxy to finish, then try again.");
    // No proxy is coming when none was made: the export says the recording cannot be decoded.
    const QString undecodable = QStringLiteral("The screen recording \u201Cscreen.mov\u201D could not be decoded: ");
    for (const int outcome : { 0, 1, 2 }) { // declines, throws, makes nothing readable
        try {
            resolve(false, [&](const QString&, const QString&, int) -> bool {
                if (outcome == 1)
                    throw VelotrineError::exportFailed(QStringLiteral("proxy failed"));
                return outcome == 2;
            });
            FAIL() << outcome;
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::exportFailed);
            if (outcome == 2) {
                EXPECT_EQ(error.payload(), wait);
            } else {
                EXPECT_TRUE(error.payload().startsWith(undecodable)) << qPrintable(error.payload());
                EXPECT_GT(error.payload().size(), undecodable.size()) << "with the decoder's reason";
                EXPECT_FALSE(error.payload().contains(path(QStringLiteral("Media")))) << "the name, not the path";
                EXPECT_FALSE(error.payload().contains(QStringLiteral("proxy failed")));
            }
        }
    }
    int askedEdge = 0;
    const QString made = resolve(false, [&](const QString&, const QString& relative, int edge) {
        askedEdge = edge;
        EXPECT_EQ(relative, "Media/screen.mov");
        writeMovie(QStringLiteral("Proxies/screen_proxy_720.mov"));
        return true;
    });
    EXPECT_EQ(askedEdge, 720);
    EXPECT_EQ(made, path(QStringLiteral("Proxies/screen_proxy_720.mov")));
}

TEST_F(ExportSourceResolverTest, screenProxyPathPrefersTheEdgesQualityThenAnyThenTheLegacyFile)
{
    EXPECT_EQ(
        ExportSourceResolver::screenProxyPath(m_dir.path(), 540), path(QStringLiteral("Proxies/screen_proxy_540.mov")));
    QFile(path(QStringLiteral("Proxies/screen_proxy.mov"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(
        ExportSourceResolver::screenProxyPath(m_dir.path(), 540), path(QStringLiteral("Proxies/screen_proxy.mov")));
    QFile(path(QStringLiteral("Proxies/screen_proxy_1080.mov"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(ExportSourceResolver::screenProxyPath(m_dir.path(), 540),
        path(QStringLiteral("Proxies/screen_proxy_1080.mov")));
    QFile(path(QStringLiteral("Proxies/screen_proxy_720.mov"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(
        ExportSourceResolver::screenProxyPath(m_dir.path(), 900), path(QStringLiteral("Proxies/screen_proxy_720.mov")));
    EXPECT_EQ(ExportSourceResolver::screenProxyPath(m_dir.path(), 901),
        path(QStringLiteral("Proxies/screen_proxy_1080.mov")));
}

} // namespace
} // namespace velotrine
