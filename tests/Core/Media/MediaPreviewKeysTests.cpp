#include "Core/Media/MediaPreviewKeys.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace velotrine;
namespace keys = velotrine::MediaPreviewKeys;

TEST(MediaPreviewKeys, RoundsToQuarterSecondsHalvesAwayFromZero)
{
    const std::pair<double, double> rows[]
        = { { 1.13, 1.25 }, { 1.12, 1.0 }, { 0.125, 0.25 }, { -0.125, -0.25 }, { 0.0, 0.0 }, { 59.99, 60.0 } };
    for (auto [t, q] : rows)
        EXPECT_EQ(keys::quarterSecond(t), q) << t;
}

TEST(MediaPreviewKeys, WritesNumbersInPlainShortestDecimal)
{
    const std::pair<double, const char*> rows[] = { { 1700000000.0, "1700000000.0" }, { 1.25, "1.25" }, { 0.1, "0.1" },
        { 0.0, "0.0" }, { -3.0, "-3.0" }, { 1700000000.123, "1700000000.123" }, { 1e-7, "0.0000001" } };
    for (auto [value, text] : rows)
        EXPECT_EQ(keys::numberText(value), QString::fromLatin1(text)) << text;
}

TEST(MediaPreviewKeys, BuildsTheCacheKeys)
{
    const QString path = QStringLiteral("/m/a clip.mov");
    EXPECT_EQ(keys::frameKey(path, 1.13), QStringLiteral("/m/a clip.mov|1.25"));
    EXPECT_EQ(keys::stillKey(path), QStringLiteral("still:/m/a clip.mov"));
    EXPECT_EQ(keys::filmstripDiskKey(path, 1700000000, 1.13, 96), QStringLiteral("/m/a clip.mov|1700000000.0|1.25|96"));
    EXPECT_EQ(keys::stillDiskKey(path, 1700000000, 96), QStringLiteral("/m/a clip.mov|1700000000.0|still|96"));
    EXPECT_EQ(keys::mediaWaveformKey(path, 1700000000.5), QStringLiteral("media:v7:/m/a clip.mov:1700000000.5"));
}

TEST(MediaPreviewKeys, ReadsModificationSecondsOrZero)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const timespec times[2] = { { 1700000000, 250'000'000 }, { 1700000000, 250'000'000 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    EXPECT_EQ(keys::modificationSeconds(path), 1700000000.25);
    EXPECT_EQ(keys::modificationSeconds(dir.filePath(QStringLiteral("missing"))), 0.0);
}
