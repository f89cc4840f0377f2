#include "Core/Export/FinalCutXmlWriter.h"

#include "Core/Export/ExportText.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/AtomicFileWrite.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <array>
#include <charconv>
#include <cmath>

namespace velotrine {

FinalCutXmlSource FinalCutXmlSource::fromProject(const VelotrineProject& project)
{
    FinalCutXmlSource source;
    source.canvasWidth = project.canvas.width;
    source.canvasHeight = project.canvas.height;
    source.durationSeconds = project.timeline.duration().seconds;
    source.title = project.metadata.title;
    if (const std::optional<MediaReference> recording = project.screenCaptureMedia())
        source.mediaRelativePath = recording->relativePath;
    else if (!project.media.isEmpty())
        source.mediaRelativePath = project.media.first().relativePath;
    return source;
}

QString FinalCutXmlWriter::secondsText(double seconds)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    std::array<char, 400> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

QString FinalCutXmlWriter::document(const FinalCutXmlSource& source, const QString& mediaFilePath)
{
    const QString duration = secondsText(source.durationSeconds) + u's';
    const QString url = xmlAttributeText(QUrl::fromLocalFile(mediaFilePath).toString(QUrl::FullyEncoded));
    const QString name = xmlAttributeText(singleLineText(source.title));
    const QStringList lines {
        QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>)"),
        QStringLiteral("<!DOCTYPE fcpxml>"),
        QStringLiteral(R"(<fcpxml version="1.10">)"),
        QStringLiteral("  <resources>"),
        QStringLiteral(R"(    <format id="r1" name="Zephyrcut" frameDuration="1/60s" width="%1" height="%2"/>)")
            .arg(source.canvasWidth)
            .arg(source.canvasHeight),
        QStringLiteral(R"(    <asset id="r2" src="%1" start="0s" duration="%2" hasVideo="1"/>)").arg(url, duration),
        QStringLiteral("  </resources>"),
        QStringLiteral("  <library>"),
        QStringLiteral(R"(    <event name="Zephyrcut">)"),
        QStringLiteral(R"(      <project name="%1">)").arg(name),
        QStringLiteral(R"(        <sequence format="r1" duration="%1">)").arg(duration),
        QStringLiteral("          <spine>"),
        QStringLiteral(R"(            <asset-clip ref="r2" offset="0s" duration="%1"/>)").arg(duration),
        QStringLiteral("          </spine>"),
        QStringLiteral("        </sequence>"),
        QStringLiteral("      </project>"),
        QStringLiteral("    </event>"),
        QStringLiteral("  </library>"),
        QStringLiteral("</fcpxml>"),
    };
    return lines.join(u'\n');
}

void FinalCutXmlWriter::write(const FinalCutXmlSource& source, const QString& packageURL, const QString& destination)
{
    const auto noMedia = [] {
        return VelotrineError::exportFailed(
            QStringLiteral("Final Cut XML needs a video file on the timeline — export MP4 instead."));
    };
    if (!source.mediaRelativePath)
        throw noMedia();
    const std::optional<QString> mediaPath = resolvePackagePath(packageURL, *source.mediaRelativePath);
    if (!mediaPath || !QFileInfo(*mediaPath).isFile())
        throw noMedia();
    const QByteArray bytes = document(source, *mediaPath).toUtf8();
    writeFileAtomically(destination, bytes.constData(), bytes.size());
}

void FinalCutXmlWriter::writeFCPXML(
    const VelotrineProject& project, const QString& packageURL, const QString& destination)
{
    write(FinalCutXmlSource::fromProject(project), packageURL, destination);
}

} // namespace velotrine
