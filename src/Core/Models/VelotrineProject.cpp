#include "Core/Models/VelotrineProject.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/Uuid.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QMutex>

#include <algorithm>
#include <initializer_list>

namespace velotrine {

namespace {

// The lower-cased text after the last dot of the path's last component ("" without one).
QString lowerExtension(const QString& relativePath)
{
    const qsizetype slash = relativePath.lastIndexOf(u'/');
    const qsizetype dot = relativePath.lastIndexOf(u'.');
    if (dot < 0 || dot < slash)
        return QString();
    return relativePath.sliced(dot + 1).toLower();
}

bool hasExtensionIn(const MediaReference& media, std::initializer_list<QStringView> extensions)
{
    const QString extension = lowerExtension(media.relativePath);
    return std::any_of(extensions.begin(), extensions.end(), [&](QStringView e) { return extension == e; });
}

bool isScreenCaptureFile(const MediaReference& media)
{
    return hasExtensionIn(media, { u"mov", u"mp4", u"m4v", u"webm" });
}

bool isVideoFile(const MediaReference& media)
{
    return hasExtensionIn(media, { u"mov", u"mp4", u"m4v", u"avi", u"mkv", u"webm" });
}

bool isImageFile(const MediaReference& media)
{
    return hasExtensionIn(
        media, { u"png", u"jpg", u"jpeg", u"heic", u"heif", u"webp", u"tif", u"tiff", u"gif", u"bmp", u"svg" });
}

// The first media entry of each id; the queries ask it once per clip.
class MediaLookup {
public:
    explicit MediaLookup(const QList<MediaReference>& media)
        : m_media(media)
    {
        m_firstIndex.reserve(media.size());
        for (qsizetype i = 0; i < media.size(); ++i)
            if (!m_firstIndex.contains(media[i].id))
                m_firstIndex.insert(media[i].id, i);
    }

    const MediaReference* find(const std::optional<QUuid>& id) const
    {
        if (!id)
            return nullptr;
        const auto it = m_firstIndex.constFind(*id);
        return it == m_firstIndex.cend() ? nullptr : &m_media[*it];
    }

private:
    const QList<MediaReference>& m_media;
    QHash<QUuid, qsizetype> m_firstIndex;
};

bool isPointerOrVisibleEvent(InteractionEventKind kind)
{
    return kind != InteractionEventKind::keyActivity && kind != InteractionEventKind::cursorHide;
}

VelotrineProject newProject(const QString& title, std::int64_t captureWidth, std::int64_t captureHeight,
    std::int64_t canvasWidth, std::int64_t canvasHeight)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    VelotrineProject project;
    project.id = makeUuid();
    project.metadata = ProjectMetadata { title, now, now, captureWidth, captureHeight };
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = canvasWidth;
    project.canvas.height = canvasHeight;
    return project;
}

} // namespace

std::int64_t evenCanvasDimension(std::int64_t pixels)
{
    if (pixels < 3)
        return 2;
    return pixels & ~std::int64_t(1);
}

VelotrineProject VelotrineProject::newBlank(
    const QString& title, std::int64_t width, std::int64_t height, double /*durationSeconds*/)
{
    const std::int64_t evenWidth = evenCanvasDimension(width);
    const std::int64_t evenHeight = evenCanvasDimension(height);
    return newProject(title, evenWidth, evenHeight, evenWidth, evenHeight);
}

VelotrineProject VelotrineProject::newUntitled(std::int64_t captureWidth, std::int64_t captureHeight)
{
    VelotrineProject project = newProject(QStringLiteral("Untitled Recording"), captureWidth, captureHeight,
        evenCanvasDimension(captureWidth), evenCanvasDimension(captureHeight));
    project.canvas.fitMode = CanvasSettings::FitMode::cover;
    return project;
}

std::optional<MediaReference> VelotrineProject::screenCaptureMedia() const
{
    QList<const TimelineClip*> mainClips;
    for (const TimelineClip& clip : timeline.clips) {
        if (clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::freezeFrame
            && clip.kind != ClipKind::group)
            mainClips.append(&clip);
    }
    std::stable_sort(mainClips.begin(), mainClips.end(),
        [](const TimelineClip* a, const TimelineClip* b) { return a->start < b->start; });
    const MediaLookup lookup(media);
    for (const TimelineClip* clip : mainClips) {
        const MediaReference* entry = lookup.find(clip->mediaID);
        if (entry && isScreenCaptureFile(*entry))
            return *entry;
    }
    for (const MediaReference& entry : media) {
        if (isScreenCaptureFile(entry) && entry.relativePath.contains(u"screen.mov", Qt::CaseInsensitive))
            return entry;
    }
    return std::nullopt;
}

bool VelotrineProject::containsVideoMedia() const
{
    const MediaLookup lookup(media);
    for (const TimelineClip& clip : timeline.clips) {
        const MediaReference* entry = lookup.find(clip.mediaID);
        if (entry) {
            if (isVideoFile(*entry))
                return true;
            continue;
        }
        const bool videoKind = clip.kind == ClipKind::screenVideo || clip.kind == ClipKind::cameraVideo
            || clip.kind == ClipKind::broll || clip.kind == ClipKind::freezeFrame;
        if (videoKind
            && (clip.track == TrackKind::screen || clip.track == TrackKind::camera || clip.track == TrackKind::broll))
            return true;
    }
    return false;
}

bool VelotrineProject::containsFramableMedia() const
{
    if (containsVideoMedia())
        return true;
    const MediaLookup lookup(media);
    for (const TimelineClip& clip : timeline.clips) {
        if (clip.kind == ClipKind::image || clip.kind == ClipKind::freezeFrame)
            return true;
        const MediaReference* entry = lookup.find(clip.mediaID);
        if (entry && isImageFile(*entry))
            return true;
    }
    return false;
}

bool VelotrineProject::showsSmartZoomToolbar() const
{
    if (!screenCaptureMedia())
        return false;
    return std::any_of(interactions.events.cbegin(), interactions.events.cend(), [](const InteractionEvent& event) {
        return event.kind == InteractionEventKind::click || event.kind == InteractionEventKind::doubleClick
            || event.kind == InteractionEventKind::dragEnd;
    });
}

bool VelotrineProject::showsCursorInspector() const
{
    const bool pointerEvents = std::any_of(interactions.events.cbegin(), interactions.events.cend(),
        [](const InteractionEvent& event) { return isPointerOrVisibleEvent(event.kind); });
    // A take whose pointer is in the picture still shows the inspector, to say why it cannot restyle it.
    if (!pointerEvents && !interactions.cursorInPicture)
        return false;
    return std::any_of(timeline.clips.cbegin(), timeline.clips.cend(), [](const TimelineClip& clip) {
        return clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group;
    });
}

bool VelotrineProject::showsInteractionSoundsInspector() const
{
    return std::any_of(timeline.clips.cbegin(), timeline.clips.cend(),
        [](const TimelineClip& clip) { return clip.track == TrackKind::interactionSounds; });
}

VelotrineProject VelotrineProject::fromJson(const JsonReader& reader)
{
    VelotrineProject project;
    project.schemaVersion = reader.intOr<std::int64_t>("schemaVersion", kCurrentSchemaVersion);
    const auto id = reader.optionalUuid("id");
    project.id = id ? *id : makeUuid();
    if (const auto metadata = reader.optional<ProjectMetadata>("metadata")) {
        project.metadata = *metadata;
    } else {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        project.metadata = ProjectMetadata { QStringLiteral("Untitled"), now, now, 1920, 1080 };
    }
    project.canvas = reader.valueOr<CanvasSettings>("canvas", CanvasSettings::polishedDefault());
    project.cursor = reader.valueOr<CursorEnhancement>("cursor", CursorEnhancement {});
    project.smartZoom = reader.valueOr<SmartZoomSettings>("smartZoom", SmartZoomSettings {});
    project.interactionSounds
        = reader.valueOr<InteractionSoundSettings>("interactionSounds", InteractionSoundSettings {});
    project.webcam = reader.valueOr<WebcamLayout>("webcam", WebcamLayout {});
    project.keyDisplay = reader.valueOr<KeyDisplaySettings>("keyDisplay", KeyDisplaySettings {});
    project.timeline = reader.valueOr<TimelineDocument>("timeline", TimelineDocument {});
    project.media = reader.listOr<MediaReference>("media");
    project.interactions = reader.valueOr<InteractionTrack>("interactions", InteractionTrack {});
    project.exportSettings = reader.valueOr<ExportSettings>("exportSettings", ExportSettings {});
    project.cover = reader.valueOr<ProjectCover>("cover", ProjectCover {});
    project.transcriptRelativePath = reader.optionalString("transcriptRelativePath");
    project.captionsRelativePath = reader.optionalString("captionsRelativePath");
    return project;
}

void VelotrineProject::writeJson(JsonWriter& writer) const
{
    writer.set("canvas", canvas);
    writer.setOptional("captionsRelativePath", captionsRelativePath);
    writer.set("cover", cover);
    writer.set("cursor", cursor);
    writer.set("exportSettings", exportSettings);
    writer.set("id", id);
    writer.set("interactionSounds", interactionSounds);
    writer.set("interactions", interactions);
    writer.set("keyDisplay", keyDisplay);
    writer.set("media", media);
    writer.set("metadata", metadata);
    writer.set("schemaVersion", schemaVersion);
    writer.set("smartZoom", smartZoom);
    writer.set("timeline", timeline);
    writer.setOptional("transcriptRelativePath", transcriptRelativePath);
    writer.set("webcam", webcam);
}

QJsonObject VelotrineProject::toJson() const { return jsonObjectOf(*this); }

QByteArray VelotrineProject::toDocumentData() const
{
    // The last document's size, a little more: an autosave's text is as long as the last one.
    // Before any, room for a long recording's project: a buffer grown from small copies what
    // it holds at each step, and that copying (and the fresh pages of each step) cost ten
    // times the writing. Room is only address space; pages are backed as the text fills them.
    constexpr qsizetype kFirstDocumentBytes = qsizetype(64) << 20;
    // The last text is kept and written over once its reader has let it go: its pages are
    // backed already, where a fresh buffer's are cleared by the kernel first, a quarter of
    // the writing of a long project.
    // Never destroyed: a save the user chose not to wait for may still be writing while the
    // process exits and runs its static destructors.
    struct LastText {
        QMutex mutex;
        QByteArray text; // guarded by mutex
        qsizetype size = 0; // guarded by mutex
    };
    static LastText* const last = new LastText;
    QByteArray reuse;
    qsizetype expected = 0;
    {
        const QMutexLocker lock(&last->mutex);
        expected = last->size;
        if (last->text.isDetached())
            reuse = std::exchange(last->text, QByteArray());
    }
    QByteArray text
        = jsonDocumentText(*this, expected > 0 ? expected + expected / 16 : kFirstDocumentBytes, std::move(reuse));
    const QMutexLocker lock(&last->mutex);
    last->size = text.size();
    last->text = text;
    return text;
}

VelotrineProject VelotrineProject::fromDocumentData(const QByteArray& data)
{
    const auto document = ParsedJson::parse(data);
    if (!document->rootIsObject())
        throw JsonError(
            JsonError::Kind::typeMismatch, QString(), QStringLiteral("Expected the project document to be an object."));
    return fromJson(JsonReader::rootOf(document));
}

} // namespace velotrine
