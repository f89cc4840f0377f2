#include "Core/Media/EditProxyPaths.h"
#include "Core/Media/EditProxyQuality.h"

#include "Support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(EditProxyPaths, edgesSelectTheirQualityFile)
{
    const std::pair<int, const char*> cases[] = {
        { 600, "Proxies/screen_proxy_540.mov" },
        { 601, "Proxies/screen_proxy_720.mov" },
        { 900, "Proxies/screen_proxy_720.mov" },
        { 901, "Proxies/screen_proxy_1080.mov" },
        { 0, "Proxies/screen_proxy_540.mov" },
        { -5, "Proxies/screen_proxy_540.mov" },
    };
    for (const auto& [edge, path] : cases)
        EXPECT_EQ(EditProxyQualities::relativePath(EditProxyQualities::forMaxEdge(edge)), QString::fromUtf8(path))
            << edge;
    EXPECT_EQ(EditProxyPaths::importedProxyRelativePath(QStringLiteral("Media/Imported/a b/c.mov"), 540),
        QStringLiteral("Proxies/Imported/Media__Imported__a_b__c.mov_540.mov"));
    EXPECT_EQ(EditProxyQualities::fromRawValue(720), EditProxyQuality::balanced);
    EXPECT_EQ(EditProxyQualities::fromRawValue(721), std::nullopt);
    EXPECT_EQ(EditProxyQualities::noProxyThreshold(EditProxyQuality::balanced), 728);
}

TEST(EditProxyPaths, resolvedProxyURLFallsBackThroughTheOtherFiles)
{
    QTemporaryDir package;
    ASSERT_TRUE(package.isValid());
    const QDir root(package.path());
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(package.path(), 540),
        root.filePath(QStringLiteral("Proxies/screen_proxy_540.mov")));
    test::writeFileBytes(root.filePath(QStringLiteral("Proxies/screen_proxy.mov")), "x");
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(package.path(), 540),
        root.filePath(QStringLiteral("Proxies/screen_proxy.mov")));
    test::writeFileBytes(root.filePath(QStringLiteral("Proxies/screen_proxy_1080.mov")), "x");
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(package.path(), 540),
        root.filePath(QStringLiteral("Proxies/screen_proxy_1080.mov")));
    test::writeFileBytes(root.filePath(QStringLiteral("Proxies/screen_proxy_540.mov")), "x");
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(package.path(), 540),
        root.filePath(QStringLiteral("Proxies/screen_proxy_540.mov")));
}

TEST(EditProxyPaths, resolvedProxyURLTakesNoProxyLinkedOutOfThePackage)
{
    QTemporaryDir package;
    QTemporaryDir outside;
    ASSERT_TRUE(package.isValid() && outside.isValid());
    const QDir root(package.path());
    const QString elsewhere = QDir(outside.path()).filePath(QStringLiteral("proxy.mov"));
    test::writeFileBytes(elsewhere, "x");
    ASSERT_TRUE(root.mkpath(QStringLiteral("Proxies")));
    ASSERT_TRUE(QFile::link(elsewhere, root.filePath(QStringLiteral("Proxies/screen_proxy_540.mov"))));
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(package.path(), 540), QString());
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(package.path(), 720),
        root.filePath(QStringLiteral("Proxies/screen_proxy_720.mov")));
    test::writeFileBytes(root.filePath(QStringLiteral("Proxies/screen_proxy_1080.mov")), "x");
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(package.path(), 540),
        root.filePath(QStringLiteral("Proxies/screen_proxy_1080.mov")));

    // The whole folder linked out: every proxy in it is refused.
    QTemporaryDir linked;
    ASSERT_TRUE(linked.isValid());
    ASSERT_TRUE(QFile::link(QDir(outside.path()).path(), QDir(linked.path()).filePath(QStringLiteral("Proxies"))));
    test::writeFileBytes(QDir(outside.path()).filePath(QStringLiteral("screen_proxy_720.mov")), "x");
    EXPECT_EQ(EditProxyPaths::resolvedProxyURL(linked.path(), 720), QString());
}

TEST(EditProxyPaths, previewStillGrabEdges)
{
    EXPECT_EQ(PreviewStillGrab::maxEdge(false, 540, 1920, 1080), 540);
    EXPECT_EQ(PreviewStillGrab::maxEdge(false, 1080, 1920, 1080), 720);
    EXPECT_EQ(PreviewStillGrab::maxEdge(false, 200, 1920, 1080), 320);
    EXPECT_EQ(PreviewStillGrab::maxEdge(true, 720, 3840, 2160), 2560);
    EXPECT_EQ(PreviewStillGrab::maxEdge(true, 720, 1280, 720), 1920);
    EXPECT_EQ(PreviewStillGrab::maxEdge(true, 4000, 1280, 720), 4000);
}

} // namespace
} // namespace velotrine
