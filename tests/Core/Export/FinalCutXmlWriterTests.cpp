#include "Core/Export/FinalCutXmlWriter.h"
#include "Core/Models/VelotrineProject.h"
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

// xmllint (libxml2-utils, installed by the dependency script) accepts the file.
void expectWellFormed(const QString& path)
{
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    ASSERT_FALSE(xmllint.isEmpty()) << "xmllint is not installed";
    QProcess lint;
    lint.start(xmllint, { "--noout", path });
    ASSERT_TRUE(lint.waitForFinished(480000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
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

    expectWellFormed(destination);

    // Control characters, a non-character and comment-like text in the title still give XML.
    const QString nasty = dir.filePath("Nasty.fcpxml");
    FinalCutXmlWriter::write(emptyTimeline(QStringLiteral("a\x01\x1b[0m\uFFFE --> <!-- ]]> \r\nend")), package, nasty);
    expectWellFormed(nasty);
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

MediaReference mediaAt(const QString& relativePath)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    return media;
}

TEST(FinalCutXmlWriter, writeFCPXML_takesTheCanvasTheTitleAndTheProjectsMedia)
{
    QTemporaryDir dir;
    const QString package = makePackage(dir, "P.zephyrcut", "Media/Imports/photo.png");
    VelotrineProject project = VelotrineProject::newBlank("Tom's <Demo>", 1280, 720, 10);
    project.media = { mediaAt("Media/Imports/photo.png"), mediaAt("Media/Imports/other.png") };
    ASSERT_FALSE(project.screenCaptureMedia());

    // No screen recording: the first entry, an image, is the asset; the empty timeline's 4 s.
    const QString destination = dir.filePath("P.fcpxml");
    FinalCutXmlWriter::writeFCPXML(project, package, destination);
    const QStringList lines = QString::fromUtf8(readAll(destination)).split(u'\n');
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[4], R"(    <format id="r1" name="Zephyrcut" frameDuration="1/60s" width="1280" height="720"/>)");
    EXPECT_EQ(lines[5],
        QStringLiteral(R"(    <asset id="r2" src="%1" start="0s" duration="4.0s" hasVideo="1"/>)")
            .arg(QUrl::fromLocalFile(package + "/Media/Imports/photo.png").toString(QUrl::FullyEncoded)));
    EXPECT_EQ(lines[9], R"(      <project name="Tom's &lt;Demo&gt;">)");

    // A screen recording whose file is gone fails, though the image is still there.
    project.media.append(mediaAt("Media/Recordings/screen.mov"));
    ASSERT_TRUE(project.screenCaptureMedia());
    try {
        FinalCutXmlWriter::writeFCPXML(project, package, dir.filePath("Q.fcpxml"));
        ADD_FAILURE() << "no error";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error,
            VelotrineError::exportFailed("Final Cut XML needs a video file on the timeline — export MP4 instead."));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("Q.fcpxml")));

    // With the recording in place it is the asset.
    makePackage(dir, "P.zephyrcut", "Media/Recordings/screen.mov");
    FinalCutXmlWriter::writeFCPXML(project, package, dir.filePath("Q.fcpxml"));
    EXPECT_TRUE(QString::fromUtf8(readAll(dir.filePath("Q.fcpxml"))).contains("/Media/Recordings/screen.mov\""));
}

} // namespace
} // namespace velotrine
