#pragma once

#include <QString>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// What the Final Cut XML document takes from a project.
struct FinalCutXmlSource {
    long long canvasWidth = 0;
    long long canvasHeight = 0;
    double durationSeconds = 0; // the timeline's duration
    QString title;
    // The screen recording's package-relative path, else the first media entry's; nothing
    // when the project has no media.
    std::optional<QString> mediaRelativePath;

    // The canvas size, the timeline's duration, the title, and the screen recording (else
    // the first media entry, whatever its kind) of a project. A screen recording whose file
    // is gone is not swapped for another entry: the write then fails.
    static FinalCutXmlSource fromProject(const VelotrineProject& project);
};

// Final Cut Pro XML 1.10 that places the project's recording once, whole, on the spine of a
// sequence as long as the timeline. No frame is rendered and no media copied: the document
// points at the file inside the package by its absolute file URL.
class FinalCutXmlWriter {
public:
    // The document, lines joined by line feeds without a final one. `mediaFilePath` is the
    // absolute path of the media file; it becomes a fully encoded file URL.
    static QString document(const FinalCutXmlSource& source, const QString& mediaFilePath);

    // The duration as FCPXML seconds: the shortest decimal that reads back as the same
    // double, in fixed notation, always with a fraction ("4.0", "12.345").
    static QString secondsText(double seconds);

    // Resolves the media inside the package and writes the document to `destination`
    // atomically in UTF-8. Without media, or when the path leaves the package or no file is
    // there, throws VelotrineError::exportFailed "Final Cut XML needs a video file on the
    // timeline — export MP4 instead." and writes nothing. Any thread.
    static void write(const FinalCutXmlSource& source, const QString& packageURL, const QString& destination);

    // The export's entry: write(fromProject(project), packageURL, destination).
    static void writeFCPXML(const VelotrineProject& project, const QString& packageURL, const QString& destination);
};

} // namespace velotrine
