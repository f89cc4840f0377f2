#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/MediaInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// 0.1 s of 16-bit mono silence at 8 kHz.
QByteArray tinyWav()
{
    const quint32 samples = 800;
    QByteArray data;
    auto u32 = [&](quint32 v) {
        v = qToLittleEndian(v);
        data.append(reinterpret_cast<const char*>(&v), 4);
    };
    auto u16 = [&](quint16 v) {
        v = qToLittleEndian(v);
        data.append(reinterpret_cast<const char*>(&v), 2);
    };
    data.append("RIFF");
    u32(36 + samples * 2);
    data.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    data.append("data");
    u32(samples * 2);
    data.append(QByteArray(int(samples * 2), '\0'));
    return data;
}

TEST(MediaInput, opensAPlainFileWithAColonInItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take:1.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(tinyWav());
    file.close();
    const auto input = ffmpeg::openMediaInput(path);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->nb_streams, 1u);
}

TEST(MediaInput, refusesPlaylistsThatReachOtherFiles)
{
    QTemporaryDir dir;
    QFile secret(dir.filePath(QStringLiteral("secret.wav")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(tinyWav());
    secret.close();
    const QString playlist = dir.filePath(QStringLiteral("clip.mov"));
    QFile file(playlist);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + secret.fileName().toUtf8() + "\n#EXT-X-ENDLIST\n");
    file.close();
    EXPECT_THROW(ffmpeg::openMediaInput(playlist), VelotrineError);
    EXPECT_THROW(ffmpeg::openMediaInput(dir.filePath(QStringLiteral("missing.mov"))), VelotrineError);
}

} // namespace
} // namespace velotrine
