#include "Core/Persistence/LegacyProjectImporter.h"

#include "Core/Models/VelotrineProject.h"

#include "Core/Persistence/LegacyValues.h"
#include "Core/Persistence/ProjectMigrator.h"
#include "Core/Utilities/IsoDate.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace velotrine {

using namespace LegacyValues;

namespace {

// A section as the current record; a scalar, a missing key or any decoding failure gives
// nothing, so the older reading applies.
template <JsonReadable T> std::optional<T> decodeCurrent(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    try {
        return T::fromJson(JsonReader(value.toObject()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A current list of media references; one entry that fails fails the list.
std::optional<QList<MediaReference>> decodeMediaList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    try {
        QJsonObject wrapper { { QStringLiteral("media"), value } };
        return JsonReader(wrapper).listOr<MediaReference>("media");
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QJsonObject objectOrEmpty(const QJsonValue& value) { return value.isObject() ? value.toObject() : QJsonObject(); }

// An internet date-time, first with a fraction of a second, then without.
std::optional<QDateTime> legacyDate(const QJsonValue& value)
{
    const auto text = stringValue(value);
    if (!text)
        return std::nullopt;
    static const QRegularExpression fractional(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})\.(\d+)(Z|[+-]\d{2}:?\d{2})$)"));
    if (const QRegularExpressionMatch match = fractional.match(*text); match.hasMatch()) {
        if (auto whole = dateFromIsoText(QString(match.captured(1) + match.captured(3)))) {
            const QString digits = match.captured(2).left(3).leftJustified(3, u'0');
            return whole->addMSecs(digits.toInt());
        }
    }
    return dateFromIsoText(*text);
}

QString rgbaToHex(const QJsonValue& colour)
{
    const QJsonObject object = objectOrEmpty(colour);
    const auto channel = [&](const char* key) {
        const double value = doubleValue(object.value(QLatin1String(key))).value_or(0) * 255;
        return int(std::clamp(std::round(value), 0.0, 255.0));
    };
    return QStringLiteral("#%1%2%3")
        .arg(channel("r"), 2, 16, QChar(u'0'))
        .arg(channel("g"), 2, 16, QChar(u'0'))
        .arg(channel("b"), 2, 16, QChar(u'0'))
        .toUpper();
}

WebcamLayout::Corner cornerFromLegacyAnchor(const QString& anchor)
{
    if (anchor == u"topLeading" || anchor == u"topLeft")
        return WebcamLayout::Corner::topLeft;
    if (anchor == u"topTrailing" || anchor == u"topRight")
        return WebcamLayout::Corner::topRight;
    if (anchor == u"bottomTrailing" || anchor == u"bottomRight")
        return WebcamLayout::Corner::bottomRight;
    return WebcamLayout::Corner::bottomLeft;
}

CanvasSettings legacyCanvas(const QJsonValue& value, std::int64_t width, std::int64_t height)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.width = evenCanvasDimension(width);
    canvas.height = evenCanvasDimension(height);
    const QJsonObject object = objectOrEmpty(value);
    if (const QJsonValue screenValue = object.value(QLatin1String("screen")); screenValue.isObject()) {
        const QJsonObject screen = screenValue.toObject();
        const auto apply = [&](const char* key, double& field, double factor = 1) {
            if (const auto number = doubleValue(screen.value(QLatin1String(key))))
                field = *number * factor;
        };
        // The older padding is a fraction of the shorter output side.
        apply("padding", canvas.padding, double(std::min(width, height)));
        apply("cornerRadius", canvas.cornerRadius);
        apply("scale", canvas.screenScale);
        apply("shadowOpacity", canvas.shadowOpacity);
        apply("shadowRadius", canvas.shadowRadius);
        apply("shadowYOffset", canvas.shadowY);
    }
    const QJsonValue background = object.value(QLatin1String("background"));
    const QJsonValue gradientValue = objectOrEmpty(background).value(QLatin1String("gradient"));
    if (background.isObject() && gradientValue.isObject()) {
        canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
        const QJsonObject gradient = gradientValue.toObject();
        const QJsonValue start = gradient.value(QLatin1String("start"));
        const QJsonValue end = gradient.value(QLatin1String("end"));
        if (start.isObject() && end.isObject()) {
            canvas.backgroundColorHex = rgbaToHex(start);
            canvas.gradientEndHex = rgbaToHex(end);
            canvas.gradientSpec = CanvasGradientSpec::fromLegacy(canvas.backgroundColorHex, canvas.gradientEndHex);
            canvas.syncGradientLegacyHex();
        }
    }
    return canvas;
}

void applyLegacyCursor(CursorEnhancement& cursor, const QJsonObject& object)
{
    cursor.scale = doubleValue(object.value(QLatin1String("scale"))).value_or(1.32);
    cursor.smoothing = doubleValue(object.value(QLatin1String("smoothing"))).value_or(0.4);
    cursor.visible = boolValue(object.value(QLatin1String("isVisible"))).value_or(true);
    cursor.clickRingEnabled = boolValue(object.value(QLatin1String("showClickRings"))).value_or(true);
}

void applyLegacySmartZoom(SmartZoomSettings& settings, const QJsonObject& object)
{
    if (const auto preset = stringValue(object.value(QLatin1String("preset"))))
        settings.preset = enumFromName<SmartZoomPreset>(*preset).value_or(SmartZoomPreset::balanced);
    settings.zoomStrength = doubleValue(object.value(QLatin1String("strength"))).value_or(0.52);
    settings.safeZoneFraction = doubleValue(object.value(QLatin1String("safeZone"))).value_or(0.4);
}

void applyLegacyCamera(WebcamLayout& webcam, const QJsonObject& camera)
{
    webcam.visible = boolValue(camera.value(QLatin1String("isEnabled"))).value_or(false);
    webcam.size = doubleValue(camera.value(QLatin1String("size"))).value_or(0.22);
    webcam.borderWidth = doubleValue(camera.value(QLatin1String("borderWidth"))).value_or(2.0);
    const auto shadowRadius = doubleValue(camera.value(QLatin1String("shadowRadius")));
    webcam.shadowOpacity = shadowRadius ? std::min(*shadowRadius / 48, 1.0) : 1.0 / 3.0;
    if (const auto shape = stringValue(camera.value(QLatin1String("shape"))))
        webcam.shape = enumFromName<WebcamLayout::Shape>(*shape).value_or(WebcamLayout::Shape::circle);
    if (const auto anchor = stringValue(camera.value(QLatin1String("anchor"))))
        webcam.corner = cornerFromLegacyAnchor(*anchor);
}

std::pair<ClipKind, TrackKind> legacyTrackPlace(const QJsonObject& track)
{
    const QString kind = stringValue(track.value(QLatin1String("kind"))).value_or(QStringLiteral("video")).toLower();
    if (kind == u"camera")
        return { ClipKind::cameraVideo, TrackKind::camera };
    if (kind == u"audio")
        return { ClipKind::systemAudio, TrackKind::systemAudio };
    if (kind == u"zoom")
        return { ClipKind::zoom, TrackKind::zoomPan };
    if (kind == u"captions")
        return { ClipKind::caption, TrackKind::captions };
    return { ClipKind::screenVideo, TrackKind::screen };
}

std::optional<TimelineClip> legacyClip(const QJsonObject& object, ClipKind kind, TrackKind track)
{
    std::optional<double> duration = doubleValue(object.value(QLatin1String("duration")));
    const std::optional<double> sourceDuration = doubleValue(object.value(QLatin1String("sourceDuration")));
    if (!duration)
        duration = sourceDuration;
    if (!duration || !(*duration > 0))
        return std::nullopt;
    TimelineClip clip;
    const auto id = stringValue(object.value(QLatin1String("id")));
    const auto parsedId = id ? uuidFromString(*id) : std::nullopt;
    clip.id = parsedId ? *parsedId : makeUuid();
    clip.kind = kind;
    clip.track = track;
    clip.layerIndex = 0;
    if (const auto media = stringValue(object.value(QLatin1String("mediaID"))))
        clip.mediaID = uuidFromString(*media);
    clip.start = MediaTime(doubleValue(object.value(QLatin1String("start"))).value_or(0));
    clip.duration = MediaTime(*duration);
    const double sourceStart = doubleValue(object.value(QLatin1String("sourceStart"))).value_or(0);
    clip.sourceIn = MediaTime(sourceStart);
    clip.sourceOut = MediaTime(sourceStart + sourceDuration.value_or(*duration));
    return clip;
}

QList<TimelineClip> flattenLegacyTracks(const QJsonArray& tracks)
{
    QList<TimelineClip> clips;
    for (const QJsonValue& trackValue : tracks) {
        if (!trackValue.isObject())
            continue;
        const QJsonObject track = trackValue.toObject();
        const QJsonValue clipsValue = track.value(QLatin1String("clips"));
        if (!clipsValue.isArray())
            continue;
        const auto [kind, trackKind] = legacyTrackPlace(track);
        for (const QJsonValue& clipValue : clipsValue.toArray()) {
            if (!clipValue.isObject())
                continue;
            if (auto current = decodeCurrent<TimelineClip>(clipValue))
                clips.append(std::move(*current));
            else if (auto converted = legacyClip(clipValue.toObject(), kind, trackKind))
                clips.append(std::move(*converted));
        }
    }
    return clips;
}

VelotrineProject startingProject(const QJsonObject& root, std::int64_t width, std::int64_t height)
{
    VelotrineProject project;
    project.schemaVersion = 1;
    const auto idText = stringValue(root.value(QLatin1String("id")));
    const auto id = idText ? uuidFromString(*idText) : std::nullopt;
    project.id = id ? *id : makeUuid();
    QString title = stringValue(root.value(QLatin1String("name"))).value_or(QString()).trimmed();
    if (title.isEmpty())
        title = QStringLiteral("Untitled");
    const QDateTime createdAt
        = legacyDate(root.value(QLatin1String("createdAt"))).value_or(QDateTime::currentDateTimeUtc());
    const QDateTime modifiedAt = legacyDate(root.value(QLatin1String("modifiedAt"))).value_or(createdAt);
    project.metadata = ProjectMetadata { title, createdAt, modifiedAt, width, height };
    return project;
}

} // namespace

bool LegacyProjectImporter::isLegacyRoot(const QJsonObject& root)
{
    if (root.contains(QLatin1String("metadata")))
        return false;
    return root.contains(QLatin1String("name")) || root.contains(QLatin1String("output"))
        || root.contains(QLatin1String("assets"));
}

bool LegacyProjectImporter::isLegacyRoot(const JsonReader& root)
{
    if (root.contains("metadata"))
        return false;
    return root.contains("name") || root.contains("output") || root.contains("assets");
}

VelotrineProject LegacyProjectImporter::importProject(
    const QByteArray& data, const QString& packageURL, const PackageMediaServices& media)
{
    QJsonDocument document;
    try {
        document = parseJsonDocument(data);
    } catch (const JsonError&) {
        // The user reads why the project cannot open, not where the parser stopped.
        throw VelotrineError::projectCorrupt(QStringLiteral("Project file is not valid JSON."));
    }
    // Valid JSON that is not an object (an array, a number) is no project of either format.
    if (!document.isObject())
        throw VelotrineError::projectCorrupt(QStringLiteral("Unrecognized project format."));
    return importProject(document.object(), packageURL, media);
}

VelotrineProject LegacyProjectImporter::importProject(
    const QJsonObject& root, const QString& packageURL, const PackageMediaServices& media)
{
    if (!isLegacyRoot(root))
        throw VelotrineError::projectCorrupt(QStringLiteral("Unrecognized project format."));

    const QJsonObject output = objectOrEmpty(root.value(QLatin1String("output")));
    const std::int64_t width = intValue(output.value(QLatin1String("width"))).value_or(1920);
    const std::int64_t height = intValue(output.value(QLatin1String("height"))).value_or(1080);
    VelotrineProject project = startingProject(root, width, height);

    const QJsonValue canvas = root.value(QLatin1String("canvas"));
    if (auto current = decodeCurrent<CanvasSettings>(canvas))
        project.canvas = std::move(*current);
    else
        project.canvas = legacyCanvas(canvas, width, height);

    const QJsonValue cursor = root.value(QLatin1String("cursor"));
    if (auto current = decodeCurrent<CursorEnhancement>(cursor))
        project.cursor = std::move(*current);
    else if (cursor.isObject())
        applyLegacyCursor(project.cursor, cursor.toObject());

    const QJsonValue smartZoom = root.value(QLatin1String("smartZoom"));
    if (auto current = decodeCurrent<SmartZoomSettings>(smartZoom))
        project.smartZoom = std::move(*current);
    else if (smartZoom.isObject())
        applyLegacySmartZoom(project.smartZoom, smartZoom.toObject());

    if (auto current = decodeCurrent<WebcamLayout>(root.value(QLatin1String("webcam"))))
        project.webcam = std::move(*current);
    else if (const QJsonValue camera = root.value(QLatin1String("camera")); camera.isObject())
        applyLegacyCamera(project.webcam, camera.toObject());

    if (auto current = decodeMediaList(root.value(QLatin1String("media"))))
        project.media = std::move(*current);
    else if (auto assets = decodeMediaList(root.value(QLatin1String("assets"))))
        project.media = std::move(*assets);

    if (auto current = decodeCurrent<InteractionTrack>(root.value(QLatin1String("interactions"))))
        project.interactions = std::move(*current);

    if (auto current = decodeCurrent<ExportSettings>(root.value(QLatin1String("exportSettings")))) {
        project.exportSettings = std::move(*current);
    } else {
        project.exportSettings.width = width;
        project.exportSettings.height = height;
        project.exportSettings.frameRate = doubleValue(output.value(QLatin1String("frameRate"))).value_or(30);
        const auto format = stringValue(output.value(QLatin1String("format")));
        if (format && format->toLower().contains(u"hevc"))
            project.exportSettings.codec = ExportSettings::Codec::hevc;
    }

    const QJsonValue timeline = root.value(QLatin1String("timeline"));
    if (auto current = decodeCurrent<TimelineDocument>(timeline))
        project.timeline = std::move(*current);
    if (project.timeline.clips.isEmpty() && timeline.isObject()) {
        const QJsonValue tracks = timeline.toObject().value(QLatin1String("tracks"));
        if (tracks.isArray())
            project.timeline.clips = flattenLegacyTracks(tracks.toArray());
    }

    recoverOrphanMedia(project, packageURL, media.probe.get());
    if (media.repairMedia)
        media.repairMedia(project, packageURL);
    ProjectMigrator::migrate(project);
    return project;
}

} // namespace velotrine
