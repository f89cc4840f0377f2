#include "Core/Export/FinalCutXmlWriter.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// A package folder with a media file at `relativePath`.
QString makePackage(const QTemporaryDir& dir, const QString& packageName, const QString& relativePath)
{
    const QString package = dir.filePath(packageName);
    QDir().mkpath(QFileInfo(QDir(package).filePath(relativePath)).path());
    QFile media(QDir(package).filePath(relativePath));
    media.open(QIODevice::WriteOnly);
    media.write("movie");
    return QDir(package).canonicalPath();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FinalCutXmlSource emptyTimeline(QString title)
{
    FinalCutXmlSource source;
    source.canvasWidth = 1920;
    source.canvasHeight = 1080;
    source.durationSeconds = 4; // a timeline without clips lasts 4 s
    source.title = std::move(title);
    source.mediaRelativePath = QStringLiteral("Media/screen.mov");
    return source;
}

TEST(FinalCutXmlWriter, write_ofAnEscapedTitleOnAnEmptyTimeline_isTheGoldenText)
{
    QTemporaryDir dir;
    const QString package = makePackage(dir, "A&B Demo.zephyrcut", "Media/screen.mov");
    const QString destination = dir.filePath("Demo.fcpxml");
    FinalCutXmlWriter::write(emptyTimeline(R"(A & <B> "C" 'D')"), package, destination);

    QString packageUrl = QUrl::fromLocalFile(package).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(packageUrl.endsWith("/A&B%20Demo.zephyrcut"));
    packageUrl.replace("&", "&amp;");
    const QString expected = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE fcpxml>
<fcpxml version="1.10">
  <resources>
    <format id="r1" name="Zephyrcut" frameDuration="1/60s" width="1920" height="1080"/>
    <asset id="r2" src="%1/Media/screen.mov" start="0s" duration="4.0s" hasVideo="1"/>
  </resources>
  <library>
    <event name="Zephyrcut">
      <project name="A &amp; &lt;B&gt; &quot;C&quot; 'D'">
        <sequence format="r1" duration="4.0s">
          <spine>
            <asset-clip ref="r2" offset="0s" duration="4.0s"/>
          </spine>
        </sequence>
      </project>
    </event>
  </library>
</fcpxml>)")
                                 .arg(packageUrl);
    EXPECT_EQ(QString::fromUtf8(readAll(destination)), expected);
    EXPECT_TRUE(readAll(destination).endsWith("</fcpxml>"));

    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QProcess lint;
    lint.start(xmllint, { "--noout", destination });
    ASSERT_TRUE(lint.waitForFinished(10000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}

TEST(FinalCutXmlWriter, titles_keepPlainTextAndLoseControlCharacters)
{
    const auto projectLine = [](const QString& title) {
        return FinalCutXmlWriter::document(emptyTimeline(title), "/p/Media/screen.mov").split(u'\n')[9];
    };
    EXPECT_EQ(projectLine("Tom's Demo 2"), R"(      <project name="Tom's Demo 2">)");
    EXPECT_EQ(projectLine("Bell\x07 and\nbreak"), R"(      <project name="Bell and break">)");
}

TEST(FinalCutXmlWriter, secondsText_isTheShortestRoundTripWithAFraction)
{
    EXPECT_EQ(FinalCutXmlWriter::secondsText(4), "4.0");
    EXPECT_EQ(FinalCutXmlWriter::secondsText(12.345), "12.345");
    EXPECT_EQ(FinalCutXmlWriter::secondsText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(FinalCutXmlWriter::secondsText(1e-7), "0.0000001");
    EXPECT_EQ(FinalCutXmlWriter::secondsText(1e16), "10000000000000000.0");
}

TEST(FinalCutXmlWriter, write_refersToWhateverMediaItIsGiven)
{
    // Without a screen recording the first media entry is used, even an image.
    QTemporaryDir dir;
    const QString package = makePackage(dir, "P.zephyrcut", "Media/Imports/photo.png");
    FinalCutXmlSource source = emptyTimeline("P");
    source.mediaRelativePath = QStringLiteral("Media/Imports/photo.png");
    source.durationSeconds = 12.345;
    FinalCutXmlWriter::write(source, package, dir.filePath("P.fcpxml"));
    const QString text = QString::fromUtf8(readAll(dir.filePath("P.fcpxml")));
    EXPECT_TRUE(text.contains("/Media/Imports/photo.png\" start=\"0s\" duration=\"12.345s\"")) << text.toStdString();
}

TEST(FinalCutXmlWriter, write_withoutAReachableMediaFile_failsAndWritesNothing)
{
    QTemporaryDir dir;
    const QString package = makePackage(dir, "P.zephyrcut", "Media/screen.mov");
    makePackage(dir, "Other", "secret.mov");
    const QString destination = dir.filePath("P.fcpxml");
    QFile previous(destination);
    previous.open(QIODevice::WriteOnly);
    previous.write("previous");
    previous.close();

    const std::optional<QString> paths[] = { std::nullopt, QStringLiteral("Media/deleted.mov"),
        QStringLiteral("../Other/secret.mov"), QStringLiteral("Media") };
    for (const auto& path : paths) {
        FinalCutXmlSource source = emptyTimeline("P");
        source.mediaRelativePath = path;
        try {
            FinalCutXmlWriter::write(source, package, destination);
            ADD_FAILURE() << "no error for " << path.value_or("none").toStdString();
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error,
                VelotrineError::exportFailed("Final Cut XML needs a video file on the timeline — export MP4 instead."));
        }
        EXPECT_EQ(readAll(destination), "previous");
    }
}

} // namespace
} // namespace velotrine
