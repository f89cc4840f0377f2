#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/MediaReference.h"
#include "Services/DropAssetLibrary.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

struct VelotrineProject;

// The canvas inspector's writes and the values it shows: each write takes the settings as
// the host last gave them and returns the whole edited copy, changing only that control's
// fields. Only the background blur clamps. Pure; main thread or any.
namespace CanvasInspectorEdits {

// The "Style" menu's kinds, in its order (wallpaper and blur are shown, never offered).
const QList<CanvasSettings::BackgroundKind>& offeredKinds();
QString kindTitle(CanvasSettings::BackgroundKind kind);

// A kind chosen in the menu: an image or video kind drops a media id that points at media
// of the other class; an id whose media is missing or of no known class stays. Becoming a
// gradient mirrors its first and last stop into the older colour fields.
CanvasSettings withKind(CanvasSettings canvas, CanvasSettings::BackgroundKind kind, const VelotrineProject* project);
CanvasSettings withBackgroundHex(CanvasSettings canvas, const QString& hex);
// Also mirrors the first and last stop into the older colour fields.
CanvasSettings withGradient(CanvasSettings canvas, const CanvasGradientSpec& gradient);
CanvasSettings withBackgroundMedia(CanvasSettings canvas, const QUuid& mediaID);
CanvasSettings withCenterGuides(CanvasSettings canvas);
CanvasSettings withThirdsGuides(CanvasSettings canvas);
CanvasSettings withoutGuides(CanvasSettings canvas);

enum class Toggle { clipContent, polished, videoLoop, rulers, guides, snap };
bool toggleValue(const CanvasSettings& canvas, Toggle toggle);
CanvasSettings withToggle(CanvasSettings canvas, Toggle toggle, bool on);

enum class Slider {
    padding,
    cornerRadius,
    screenScale,
    shadowOpacity,
    shadowRadius,
    backgroundCornerRadius,
    backgroundBlur,
    snapThreshold,
};
// One slider row: the field it edits, its range and how its value reads.
struct SliderRow {
    Slider slider;
    QString title;
    double lower = 0;
    double upper = 1;
    double displayScale = 1;
    int decimals = 0;
    QString suffix;
    QString help; // its tooltip; may be empty
};
const SliderRow& sliderRow(Slider slider);
// The "Polished frame" group's rows, in order.
const QList<Slider>& polishedFrameSliders();
double sliderValue(const CanvasSettings& canvas, Slider slider);
// The blur is held to 0…1 (not a number: 0); every other value is stored as given.
CanvasSettings withSlider(CanvasSettings canvas, Slider slider, double value);

// "1920×1080".
QString exportSizeText(const CanvasSettings& canvas);
// The polished frame's toggle and group need a screen recording to frame.
bool offersPolishedFrame(const VelotrineProject* project);
bool showsPolishedGroup(const CanvasSettings& canvas, const VelotrineProject* project);
// The "Media" group: image, video and wallpaper backgrounds.
bool showsMediaGroup(CanvasSettings::BackgroundKind kind);
// What "Choose …" asks for: video for video and wallpaper, image for image, none otherwise.
std::optional<CanvasSettings::BackgroundKind> chooserKind(CanvasSettings::BackgroundKind kind);
// "No video selected." or "No image selected.".
QString missingMediaHint(CanvasSettings::BackgroundKind kind);

// The project's media of the class the kind shows (images for image and wallpaper, videos
// otherwise), in the project's order; never sounds or unknown files.
QList<MediaReference> existingBackgroundCandidates(
    CanvasSettings::BackgroundKind kind, const VelotrineProject* project);
// The file name of the background media; none when unset or not in the project.
std::optional<QString> backgroundMediaName(const CanvasSettings& canvas, const VelotrineProject* project);
// The drop-in Backgrounds files the kind can use (movies for video, pictures otherwise).
QList<DropAssetLibrary::Item> libraryBackgrounds(
    const QList<DropAssetLibrary::Item>& items, CanvasSettings::BackgroundKind kind);

} // namespace CanvasInspectorEdits

} // namespace velotrine
