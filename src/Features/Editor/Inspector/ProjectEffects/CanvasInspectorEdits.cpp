#include "Features/Editor/Inspector/ProjectEffects/CanvasInspectorEdits.h"

#include "Core/Media/MediaImportService.h"
#include "Core/Models/VelotrineProject.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace velotrine::CanvasInspectorEdits {

using Kind = CanvasSettings::BackgroundKind;
using MediaClass = MediaImportService::Kind;

namespace {

bool showsImages(Kind kind) { return kind == Kind::image || kind == Kind::wallpaper; }

const MediaReference* firstMediaWithID(const VelotrineProject* project, const QUuid& id)
{
    if (!project)
        return nullptr;
    const auto found = std::find_if(
        project->media.cbegin(), project->media.cend(), [&](const MediaReference& media) { return media.id == id; });
    return found == project->media.cend() ? nullptr : &*found;
}

// Whether a kind may keep media of this class (no class: it is kept, nothing says otherwise).
bool kindKeepsMediaClass(Kind kind, std::optional<MediaClass> mediaClass)
{
    if (!mediaClass)
        return true;
    if (showsImages(kind))
        return *mediaClass == MediaClass::image;
    return *mediaClass == MediaClass::video;
}

QList<SliderRow> makeCanvasSliderRows()
{
    return {
        { Slider::padding, QStringLiteral("Padding"), 0, 120, 1, 0, {}, {} },
        { Slider::cornerRadius, QStringLiteral("Corners"), 0, 48, 1, 0, {},
            QStringLiteral("Round the polished recording plates") },
        { Slider::screenScale, QStringLiteral("Scale"), 0.7, 1.0, 100, 0, QStringLiteral("%"),
            QStringLiteral("Shrink the recording plate inside the padded canvas") },
        { Slider::shadowOpacity, QStringLiteral("Shadow"), 0, 1, 100, 0, QStringLiteral("%"),
            QStringLiteral("Drop shadow strength under the recording plate") },
        { Slider::shadowRadius, QStringLiteral("Shadow blur"), 0, 64, 1, 0, {},
            QStringLiteral("How soft the plate drop shadow is") },
        { Slider::backgroundCornerRadius, QStringLiteral("Corners"), 0, 120, 1, 0, {},
            QStringLiteral("Round the canvas background fill \u2014 separate from the polished screen plate.") },
        { Slider::backgroundBlur, QStringLiteral("Blur"), 0, 1, 100, 0, QStringLiteral("%"),
            QStringLiteral("Blur the video background \u2014 0 is sharp, 100 is soft.") },
        { Slider::snapThreshold, QStringLiteral("Snap distance"), 0.004, 0.03, 1, 3, {}, {} },
    };
}

const QStringList& libraryExtensionsFor(Kind kind)
{
    static const QStringList movies { QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("avi"), QStringLiteral("mkv"), QStringLiteral("webm") };
    static const QStringList pictures { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("heic"), QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("bmp"), QStringLiteral("svg") };
    return kind == Kind::video ? movies : pictures;
}

} // namespace

const QList<Kind>& offeredKinds()
{
    static const QList<Kind> kinds { Kind::solid, Kind::gradient, Kind::image, Kind::video, Kind::transparent };
    return kinds;
}

QString kindTitle(Kind kind)
{
    switch (kind) {
    case Kind::solid:
        return QStringLiteral("Solid");
    case Kind::gradient:
        return QStringLiteral("Gradient");
    case Kind::image:
        return QStringLiteral("Image");
    case Kind::video:
        return QStringLiteral("Video");
    case Kind::wallpaper:
        return QStringLiteral("Wallpaper");
    case Kind::transparent:
        return QStringLiteral("Transparent");
    case Kind::blur:
        break;
    }
    return QStringLiteral("Blur");
}

CanvasSettings withKind(CanvasSettings canvas, Kind kind, const VelotrineProject* project)
{
    // The older colour fields kept the solid colour while another kind showed; a gradient
    // mirrors its stops there, as the reader and the SVG export expect.
    if (kind == Kind::gradient && canvas.backgroundKind != Kind::gradient)
        canvas.syncGradientLegacyHex();
    canvas.backgroundKind = kind;
    if (!showsMediaGroup(kind) || !canvas.backgroundMediaID)
        return canvas;
    const MediaReference* media = firstMediaWithID(project, *canvas.backgroundMediaID);
    if (media && !kindKeepsMediaClass(kind, MediaImportService::classify(media->relativePath)))
        canvas.backgroundMediaID.reset();
    return canvas;
}

CanvasSettings withBackgroundHex(CanvasSettings canvas, const QString& hex)
{
    canvas.backgroundColorHex = hex;
    return canvas;
}

CanvasSettings withGradient(CanvasSettings canvas, const CanvasGradientSpec& gradient)
{
    canvas.gradientSpec = gradient;
    canvas.syncGradientLegacyHex();
    return canvas;
}

CanvasSettings withBackgroundMedia(CanvasSettings canvas, const QUuid& mediaID)
{
    canvas.backgroundMediaID = mediaID;
    return canvas;
}

CanvasSettings withCenterGuides(CanvasSettings canvas)
{
    canvas.guides = CanvasGuide::centerOnly();
    canvas.showGuides = true;
    canvas.snapToGuides = true;
    return canvas;
}

CanvasSettings withThirdsGuides(CanvasSettings canvas)
{
    canvas.guides = CanvasGuide::thirdsAndCenter();
    canvas.showGuides = true;
    canvas.snapToGuides = true;
    return canvas;
}

CanvasSettings withoutGuides(CanvasSettings canvas)
{
    canvas.guides.clear();
    return canvas;
}

namespace {

// The field each toggle and slider reads and writes.
bool CanvasSettings::*canvasToggleField(Toggle toggle)
{
    switch (toggle) {
    case Toggle::clipContent:
        return &CanvasSettings::clipContent;
    case Toggle::polished:
        return &CanvasSettings::isPolished;
    case Toggle::videoLoop:
        return &CanvasSettings::backgroundVideoLoop;
    case Toggle::rulers:
        return &CanvasSettings::showRulers;
    case Toggle::guides:
        return &CanvasSettings::showGuides;
    case Toggle::snap:
        break;
    }
    return &CanvasSettings::snapToGuides;
}

double CanvasSettings::*canvasSliderField(Slider slider)
{
    switch (slider) {
    case Slider::padding:
        return &CanvasSettings::padding;
    case Slider::cornerRadius:
        return &CanvasSettings::cornerRadius;
    case Slider::screenScale:
        return &CanvasSettings::screenScale;
    case Slider::shadowOpacity:
        return &CanvasSettings::shadowOpacity;
    case Slider::shadowRadius:
        return &CanvasSettings::shadowRadius;
    case Slider::backgroundCornerRadius:
        return &CanvasSettings::backgroundCornerRadius;
    case Slider::backgroundBlur:
        return &CanvasSettings::backgroundMediaBlur;
    case Slider::snapThreshold:
        break;
    }
    return &CanvasSettings::snapThreshold;
}

} // namespace

bool toggleValue(const CanvasSettings& canvas, Toggle toggle) { return canvas.*canvasToggleField(toggle); }

CanvasSettings withToggle(CanvasSettings canvas, Toggle toggle, bool on)
{
    canvas.*canvasToggleField(toggle) = on;
    return canvas;
}

const SliderRow& sliderRow(Slider slider)
{
    static const QList<SliderRow> rows = makeCanvasSliderRows();
    return rows[int(slider)];
}

const QList<Slider>& polishedFrameSliders()
{
    static const QList<Slider> sliders { Slider::padding, Slider::cornerRadius, Slider::screenScale,
        Slider::shadowOpacity, Slider::shadowRadius };
    return sliders;
}

double sliderValue(const CanvasSettings& canvas, Slider slider) { return canvas.*canvasSliderField(slider); }

CanvasSettings withSlider(CanvasSettings canvas, Slider slider, double value)
{
    // Only the blur is held to its range.
    if (slider == Slider::backgroundBlur)
        value = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    canvas.*canvasSliderField(slider) = value;
    return canvas;
}

QString exportSizeText(const CanvasSettings& canvas)
{
    return QString::number(canvas.width) + QStringLiteral("\u00D7") + QString::number(canvas.height);
}

bool offersPolishedFrame(const VelotrineProject* project) { return project && project->screenCaptureMedia(); }

bool showsPolishedGroup(const CanvasSettings& canvas, const VelotrineProject* project)
{
    return canvas.isPolished && offersPolishedFrame(project);
}

bool showsMediaGroup(Kind kind) { return kind == Kind::image || kind == Kind::video || kind == Kind::wallpaper; }

std::optional<Kind> chooserKind(Kind kind)
{
    if (kind == Kind::image)
        return Kind::image;
    if (kind == Kind::video || kind == Kind::wallpaper)
        return Kind::video;
    return std::nullopt;
}

QString missingMediaHint(Kind kind)
{
    return kind == Kind::video ? QStringLiteral("No video selected.") : QStringLiteral("No image selected.");
}

QList<MediaReference> existingBackgroundCandidates(Kind kind, const VelotrineProject* project)
{
    if (!project)
        return {};
    const MediaClass wanted = showsImages(kind) ? MediaClass::image : MediaClass::video;
    QList<MediaReference> candidates;
    for (const MediaReference& media : project->media)
        if (MediaImportService::classify(media.relativePath) == wanted)
            candidates.append(media);
    return candidates;
}

std::optional<QString> backgroundMediaName(const CanvasSettings& canvas, const VelotrineProject* project)
{
    if (!canvas.backgroundMediaID)
        return std::nullopt;
    const MediaReference* media = firstMediaWithID(project, *canvas.backgroundMediaID);
    if (!media)
        return std::nullopt;
    return QFileInfo(media->relativePath).fileName();
}

QList<DropAssetLibrary::Item> libraryBackgrounds(const QList<DropAssetLibrary::Item>& items, Kind kind)
{
    const QStringList& extensions = libraryExtensionsFor(kind);
    QList<DropAssetLibrary::Item> kept;
    for (const DropAssetLibrary::Item& item : items)
        if (extensions.contains(QFileInfo(item.path).suffix().toLower()))
            kept.append(item);
    return kept;
}

} // namespace velotrine::CanvasInspectorEdits
