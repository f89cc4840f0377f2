#pragma once

// The whole saved state of one project: the root object of project.json. A plain value:
// the application holds the open project as one, every edit changes a copy, and the
// preview and exporters read copies on their own threads.
//
// Copying is cheap and equality of unchanged copies is fast: the large lists (clips,
// media, recorded events, cursor images) are Qt implicitly shared containers, so a copy
// costs reference counts and comparing a list with its unchanged copy stops at the shared
// data. Changing one element of such a list detaches (copies) that list only.

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/ExportSettings.h"
#include "Core/Models/InteractionSoundSettings.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/ProjectCover.h"
#include "Core/Models/ProjectMetadata.h"
#include "Core/Models/SmartZoomSettings.h"
#include "Core/Models/TimelineDocument.h"
#include "Core/Models/WebcamLayout.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

class JsonReader;
class JsonWriter;

// JSON: the keys are the field names, sorted when written. Every key may be missing or
// null on reading and then takes the value a new project has (metadata: "Untitled", both
// dates the time of reading, 1920 by 1080; a new random id); a present key of the wrong
// type, or any failure inside a nested record, fails the whole document. The two paths are
// written only when present. `schemaVersion` is not checked here: the migrator does that.
struct VelotrineProject {
    static constexpr std::int64_t kCurrentSchemaVersion = 2;

    std::int64_t schemaVersion = kCurrentSchemaVersion;
    QUuid id;
    ProjectMetadata metadata;
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    CursorEnhancement cursor;
    SmartZoomSettings smartZoom;
    InteractionSoundSettings interactionSounds;
    WebcamLayout webcam;
    KeyDisplaySettings keyDisplay;
    TimelineDocument timeline;
    QList<MediaReference> media;
    InteractionTrack interactions;
    ExportSettings exportSettings;
    ProjectCover cover;
    // Package-relative; outside input, resolved with resolvePackagePath before use.
    std::optional<QString> transcriptRelativePath;
    std::optional<QString> captionsRelativePath;

    // A project for the New Project sheet: the title, an even canvas and capture size
    // (below 3 becomes 2, else rounded down to even), an empty timeline. The duration does
    // not change the project.
    static VelotrineProject newBlank(
        const QString& title, std::int64_t width, std::int64_t height, double durationSeconds);
    // A project for a recording about to start: "Untitled Recording", the capture size as
    // given, an even canvas of that size that covers.
    static VelotrineProject newUntitled(std::int64_t captureWidth, std::int64_t captureHeight);

    // The screen recording: the media of the earliest main screen clip (not a freeze frame
    // or group) whose file is a screen capture (mov, mp4, m4v, webm), else a screen-capture
    // file whose path contains "screen.mov" in any case.
    std::optional<MediaReference> screenCaptureMedia() const;
    // Some clip shows video (by its media's extension, or by its track when it has none).
    bool containsVideoMedia() const;
    // Video, or some image or freeze-frame clip, or a clip whose media is an image file.
    bool containsFramableMedia() const;
    // Screen media and at least one click, double click or drag end.
    bool showsSmartZoomToolbar() const;
    // Recorded pointer events (not only key presses and hides), or a pointer recorded in the
    // picture, and a main screen clip.
    bool showsCursorInspector() const;
    // Some clip on the interaction-sounds track.
    bool showsInteractionSoundsInspector() const;

    static VelotrineProject fromJson(const JsonReader& reader);
    QJsonObject toJson() const;
    void writeJson(JsonWriter& writer) const;
    bool operator==(const VelotrineProject&) const = default;

    // The text of project.json: pretty-printed, keys sorted.
    QByteArray toDocumentData() const;
    // Reads the text of project.json; text that is not a JSON object, or that does not
    // decode, throws JsonError.
    static VelotrineProject fromDocumentData(const QByteArray& data);
};

// The canvas size the factories make from a requested pixel size.
std::int64_t evenCanvasDimension(std::int64_t pixels);

} // namespace velotrine
