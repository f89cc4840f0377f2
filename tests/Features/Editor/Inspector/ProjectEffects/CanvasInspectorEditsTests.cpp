// The canvas inspector's writes and derived values on small projects.

#include "Features/Editor/Inspector/ProjectEffects/CanvasInspectorEdits.h"

#include "Core/Models/CanvasGradientPresets.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/EnumNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velotrine {
namespace {

namespace CanvasEdits = CanvasInspectorEdits;
using CanvasKind = CanvasSettings::BackgroundKind;

std::string canvasKindName(CanvasKind kind) { return enumName(kind).toStdString(); }

MediaReference canvasEditsMedia(const QString& relativePath)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = relativePath;
    return media;
}

VelotrineProject canvasEditsProject(const QList<MediaReference>& media)
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    project.media = media;
    return project;
}

CanvasSettings canvasEditsShowing(CanvasKind kind, const std::optional<QUuid>& mediaID)
{
    CanvasSettings canvas;
    canvas.backgroundKind = kind;
    canvas.backgroundMediaID = mediaID;
    return canvas;
}

TEST(CanvasInspectorEdits, choosingAKindKeepsOrDropsTheMediaByItsClass)
{
    struct Case {
        const char* path;
        CanvasKind from;
        CanvasKind chosen;
        bool keeps;
    };
    const Case cases[] = {
        { "Media/Imported/bg.mov", CanvasKind::video, CanvasKind::image, false },
        { "Media/Imported/bg.mov", CanvasKind::image, CanvasKind::video, true },
        { "Media/Imported/bg.mov", CanvasKind::video, CanvasKind::solid, true },
        { "Media/Imported/bg.mov", CanvasKind::video, CanvasKind::wallpaper, false },
        { "Media/Imported/bg.png", CanvasKind::image, CanvasKind::video, false },
        { "Media/Imported/bg.png", CanvasKind::video, CanvasKind::wallpaper, true },
        { "Media/Imported/bg.PNG", CanvasKind::video, CanvasKind::image, true },
        { "Media/Imported/bg.m4a", CanvasKind::video, CanvasKind::image, false },
        { "Media/Imported/bg.m4a", CanvasKind::image, CanvasKind::video, false },
        { "Media/Imported/bg.xyz", CanvasKind::video, CanvasKind::image, true },
        { "Media/Imported/bg.xyz", CanvasKind::image, CanvasKind::video, true },
        { "Media/Imported/bg.png", CanvasKind::image, CanvasKind::transparent, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " -> " + canvasKindName(c.chosen));
        const MediaReference media = canvasEditsMedia(QString::fromLatin1(c.path));
        const VelotrineProject project
            = canvasEditsProject({ canvasEditsMedia(QStringLiteral("Media/other.png")), media });
        const CanvasSettings before = canvasEditsShowing(c.from, media.id);
        const CanvasSettings after = CanvasEdits::withKind(before, c.chosen, &project);
        EXPECT_EQ(after.backgroundKind, c.chosen);
        EXPECT_EQ(after.backgroundMediaID.has_value(), c.keeps);
        CanvasSettings rest = after;
        rest.backgroundKind = before.backgroundKind;
        rest.backgroundMediaID = before.backgroundMediaID;
        EXPECT_EQ(rest, before) << "only the kind and the media id may change";
    }
}

TEST(CanvasInspectorEdits, mediaThatCannotBeFoundIsNeverDropped)
{
    const MediaReference movie = canvasEditsMedia(QStringLiteral("Media/Imported/bg.mov"));
    const VelotrineProject project = canvasEditsProject({ movie });
    const CanvasSettings unknownID = canvasEditsShowing(CanvasKind::video, QUuid::createUuid());
    EXPECT_EQ(
        CanvasEdits::withKind(unknownID, CanvasKind::image, &project).backgroundMediaID, unknownID.backgroundMediaID);
    const CanvasSettings withoutProject = canvasEditsShowing(CanvasKind::video, movie.id);
    EXPECT_EQ(CanvasEdits::withKind(withoutProject, CanvasKind::image, nullptr).backgroundMediaID, movie.id);
    // The first media with the id counts.
    MediaReference twin = canvasEditsMedia(QStringLiteral("Media/Imported/bg.png"));
    twin.id = movie.id;
    const VelotrineProject twins = canvasEditsProject({ movie, twin });
    EXPECT_FALSE(CanvasEdits::withKind(withoutProject, CanvasKind::image, &twins).backgroundMediaID);
}

TEST(CanvasInspectorEdits, choosingTheKindAlreadySetGivesAnEqualCopy)
{
    const MediaReference movie = canvasEditsMedia(QStringLiteral("Media/Imported/bg.mov"));
    const VelotrineProject project = canvasEditsProject({ movie });
    for (const CanvasKind kind : CanvasEdits::offeredKinds()) {
        CanvasSettings canvas
            = canvasEditsShowing(kind, kind == CanvasKind::video ? std::optional(movie.id) : std::nullopt);
        canvas.padding = 7;
        EXPECT_EQ(CanvasEdits::withKind(canvas, kind, &project), canvas) << canvasKindName(kind);
    }
}

TEST(CanvasInspectorEdits, theMenuOffersFiveKindsAndTitlesAll)
{
    EXPECT_EQ(CanvasEdits::offeredKinds(),
        (QList<CanvasKind> {
            CanvasKind::solid, CanvasKind::gradient, CanvasKind::image, CanvasKind::video, CanvasKind::transparent }));
    const std::pair<CanvasKind, const char*> titles[]
        = { { CanvasKind::solid, "Solid" }, { CanvasKind::gradient, "Gradient" }, { CanvasKind::image, "Image" },
              { CanvasKind::video, "Video" }, { CanvasKind::wallpaper, "Wallpaper" },
              { CanvasKind::transparent, "Transparent" }, { CanvasKind::blur, "Blur" } };
    for (const auto& [kind, title] : titles)
        EXPECT_EQ(CanvasEdits::kindTitle(kind), QString::fromLatin1(title));
}

// Every edit that leaves a gradient showing mirrors its first and last stop, by location,
// into the two older colour fields: the reader does, and the SVG export fills with them.
TEST(CanvasInspectorEdits, anEditThatShowsAGradientMirrorsItsOuterStopsByLocation)
{
    CanvasGradientSpec reversed = CanvasGradientSpec::defaultMidnight();
    ASSERT_GE(reversed.stops.size(), 2);
    reversed.stops = { reversed.stops[0], reversed.stops[1] };
    reversed.stops[0].colorHex = QStringLiteral("#FF0000");
    reversed.stops[0].location = 0.8;
    reversed.stops[1].colorHex = QStringLiteral("#00FF00");
    reversed.stops[1].location = 0.2;
    const CanvasGradientSpec mesh = CanvasGradientPresets::mesh().front().spec;
    ASSERT_GE(mesh.sortedStops().size(), 2);
    ASSERT_NE(mesh.sortedStops().front().colorHex, mesh.sortedStops().back().colorHex);
    // A solid red chosen after a mesh preset, then Gradient again.
    CanvasSettings redSolid = CanvasEdits::withBackgroundHex(
        CanvasEdits::withKind(CanvasEdits::withGradient(CanvasSettings(), mesh), CanvasKind::solid, nullptr),
        QStringLiteral("#FF0000"));
    redSolid.gradientEndHex = QStringLiteral("#0000FF");
    CanvasSettings image = redSolid;
    image.backgroundKind = CanvasKind::image;
    CanvasSettings gradientShown;
    gradientShown.backgroundKind = CanvasKind::gradient;

    struct Case {
        const char* name;
        CanvasSettings edited;
        CanvasGradientSpec shown;
    };
    const Case cases[] = {
        { "a gradient edit", CanvasEdits::withGradient(gradientShown, reversed), reversed },
        { "Gradient after Solid", CanvasEdits::withKind(redSolid, CanvasKind::gradient, nullptr), mesh },
        { "Gradient after Image", CanvasEdits::withKind(image, CanvasKind::gradient, nullptr), mesh },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<CanvasGradientStop> sorted = c.shown.sortedStops();
        ASSERT_FALSE(sorted.isEmpty());
        EXPECT_EQ(c.edited.backgroundKind, CanvasKind::gradient);
        EXPECT_EQ(c.edited.backgroundColorHex, sorted.front().colorHex);
        EXPECT_EQ(c.edited.gradientEndHex, sorted.back().colorHex);
        EXPECT_EQ(c.edited.gradientSpec, c.shown) << "the stops stay in their order";
    }
    EXPECT_EQ(CanvasEdits::withGradient(CanvasSettings(), reversed).backgroundColorHex, QStringLiteral("#00FF00"));
    EXPECT_EQ(CanvasEdits::withGradient(CanvasSettings(), reversed).gradientEndHex, QStringLiteral("#FF0000"));
    // Another kind keeps the solid colour it was given.
    EXPECT_EQ(
        CanvasEdits::withKind(redSolid, CanvasKind::image, nullptr).backgroundColorHex, QStringLiteral("#FF0000"));
}

TEST(CanvasInspectorEdits, onlyTheBlurClamps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> blurs[] = { { 1.5, 1 }, { -0.2, 0 }, { nan, 0 }, { 0.25, 0.25 } };
    for (const auto& [given, stored] : blurs)
        EXPECT_EQ(
            CanvasEdits::withSlider(CanvasSettings(), CanvasEdits::Slider::backgroundBlur, given).backgroundMediaBlur,
            stored)
            << given;
    // Every other slider stores what it is handed, outside its range too, in its own field.
    const CanvasSettings base;
    for (int i = 0; i <= int(CanvasEdits::Slider::snapThreshold); ++i) {
        const auto slider = CanvasEdits::Slider(i);
        if (slider == CanvasEdits::Slider::backgroundBlur)
            continue;
        const CanvasSettings edited = CanvasEdits::withSlider(base, slider, 500);
        EXPECT_EQ(CanvasEdits::sliderValue(edited, slider), 500) << CanvasEdits::sliderRow(slider).title.toStdString();
        EXPECT_EQ(CanvasEdits::withSlider(edited, slider, CanvasEdits::sliderValue(base, slider)), base)
            << "no other field changed: " << CanvasEdits::sliderRow(slider).title.toStdString();
    }
}

TEST(CanvasInspectorEdits, togglesWriteOnlyTheirField)
{
    const CanvasSettings base;
    for (int i = 0; i <= int(CanvasEdits::Toggle::snap); ++i) {
        const auto toggle = CanvasEdits::Toggle(i);
        const bool flipped = !CanvasEdits::toggleValue(base, toggle);
        const CanvasSettings edited = CanvasEdits::withToggle(base, toggle, flipped);
        EXPECT_EQ(CanvasEdits::toggleValue(edited, toggle), flipped) << i;
        int changed = 0;
        for (int j = 0; j <= int(CanvasEdits::Toggle::snap); ++j)
            changed += CanvasEdits::toggleValue(edited, CanvasEdits::Toggle(j))
                != CanvasEdits::toggleValue(base, CanvasEdits::Toggle(j));
        EXPECT_EQ(changed, 1) << i;
    }
}

TEST(CanvasInspectorEdits, guidePresetsReplaceTheGuidesWithNewOnes)
{
    CanvasSettings canvas;
    canvas.showGuides = false;
    canvas.snapToGuides = false;
    canvas.guides = CanvasGuide::thirdsAndCenter();
    const CanvasSettings once = CanvasEdits::withCenterGuides(canvas);
    const CanvasSettings twice = CanvasEdits::withCenterGuides(once);
    ASSERT_EQ(twice.guides.size(), 2);
    EXPECT_EQ(twice.guides[0].orientation, CanvasGuide::Orientation::vertical);
    EXPECT_EQ(twice.guides[0].position, 0.5);
    EXPECT_EQ(twice.guides[1].orientation, CanvasGuide::Orientation::horizontal);
    EXPECT_EQ(twice.guides[1].position, 0.5);
    EXPECT_NE(twice.guides[0].id, once.guides[0].id);
    EXPECT_NE(twice.guides[1].id, once.guides[1].id);
    EXPECT_TRUE(twice.showGuides);
    EXPECT_TRUE(twice.snapToGuides);

    const CanvasSettings thirds = CanvasEdits::withThirdsGuides(canvas);
    QList<std::pair<CanvasGuide::Orientation, double>> lines;
    for (const CanvasGuide& guide : thirds.guides)
        lines.append({ guide.orientation, guide.position });
    using enum CanvasGuide::Orientation;
    EXPECT_EQ(lines,
        (QList<std::pair<CanvasGuide::Orientation, double>> { { vertical, 1.0 / 3.0 }, { vertical, 0.5 },
            { vertical, 2.0 / 3.0 }, { horizontal, 1.0 / 3.0 }, { horizontal, 0.5 }, { horizontal, 2.0 / 3.0 } }));
    EXPECT_TRUE(thirds.showGuides && thirds.snapToGuides);

    for (const bool flags : { false, true }) {
        CanvasSettings shown = thirds;
        shown.showGuides = flags;
        shown.snapToGuides = flags;
        const CanvasSettings cleared = CanvasEdits::withoutGuides(shown);
        EXPECT_TRUE(cleared.guides.isEmpty());
        EXPECT_EQ(cleared.showGuides, flags);
        EXPECT_EQ(cleared.snapToGuides, flags);
    }
}

TEST(CanvasInspectorEdits, candidatesAreTheProjectMediaOfTheKindsClass)
{
    const MediaReference movie = canvasEditsMedia(QStringLiteral("Media/a.mov"));
    const MediaReference still = canvasEditsMedia(QStringLiteral("Media/b.PNG"));
    const MediaReference sound = canvasEditsMedia(QStringLiteral("Audio/c.m4a"));
    const MediaReference unknown = canvasEditsMedia(QStringLiteral("Media/d.xyz"));
    const MediaReference clip = canvasEditsMedia(QStringLiteral("Media/e.webm"));
    const VelotrineProject project = canvasEditsProject({ movie, still, sound, unknown, clip });
    auto paths = [&](CanvasKind kind) {
        QStringList found;
        for (const MediaReference& media : CanvasEdits::existingBackgroundCandidates(kind, &project))
            found.append(media.relativePath);
        return found;
    };
    EXPECT_EQ(paths(CanvasKind::image), QStringList { still.relativePath });
    EXPECT_EQ(paths(CanvasKind::wallpaper), QStringList { still.relativePath });
    EXPECT_EQ(paths(CanvasKind::video), (QStringList { movie.relativePath, clip.relativePath }));
    EXPECT_EQ(paths(CanvasKind::solid), (QStringList { movie.relativePath, clip.relativePath }));
    EXPECT_TRUE(CanvasEdits::existingBackgroundCandidates(CanvasKind::image, nullptr).isEmpty());
    const VelotrineProject sounds = canvasEditsProject({ sound, canvasEditsMedia(QStringLiteral("Audio/x.wav")) });
    for (const CanvasKind kind : { CanvasKind::image, CanvasKind::video })
        EXPECT_TRUE(CanvasEdits::existingBackgroundCandidates(kind, &sounds).isEmpty());
}

TEST(CanvasInspectorEdits, theMediaNameIsTheFirstMatchingFileName)
{
    const MediaReference movie = canvasEditsMedia(QStringLiteral("Media/Imported/R&D <b>.mov"));
    const VelotrineProject project = canvasEditsProject({ canvasEditsMedia(QStringLiteral("x.png")), movie });
    EXPECT_EQ(CanvasEdits::backgroundMediaName(canvasEditsShowing(CanvasKind::video, movie.id), &project),
        QStringLiteral("R&D <b>.mov"));
    EXPECT_FALSE(CanvasEdits::backgroundMediaName(canvasEditsShowing(CanvasKind::video, std::nullopt), &project));
    EXPECT_FALSE(
        CanvasEdits::backgroundMediaName(canvasEditsShowing(CanvasKind::video, QUuid::createUuid()), &project));
    EXPECT_FALSE(CanvasEdits::backgroundMediaName(canvasEditsShowing(CanvasKind::video, movie.id), nullptr));
}

TEST(CanvasInspectorEdits, theLibraryKeepsTheFilesTheKindCanShow)
{
    const QList<DropAssetLibrary::Item> items { { QStringLiteral("/l/A.PNG") }, { QStringLiteral("/l/b.mov") },
        { QStringLiteral("/l/c.svg") }, { QStringLiteral("/l/d.WEBM") }, { QStringLiteral("/l/e.heic") },
        { QStringLiteral("/l/f.mp3") } };
    auto names = [&](CanvasKind kind) {
        QStringList found;
        for (const DropAssetLibrary::Item& item : CanvasEdits::libraryBackgrounds(items, kind))
            found.append(item.path.section(u'/', -1));
        return found;
    };
    EXPECT_EQ(names(CanvasKind::image), (QStringList { "A.PNG", "c.svg", "e.heic" }));
    EXPECT_EQ(names(CanvasKind::wallpaper), names(CanvasKind::image));
    EXPECT_EQ(names(CanvasKind::video), (QStringList { "b.mov", "d.WEBM" }));
}

TEST(CanvasInspectorEdits, rowsFollowTheKindAndTheScreenRecording)
{
    CanvasSettings canvas;
    EXPECT_EQ(CanvasEdits::exportSizeText(canvas), QStringLiteral("1920\u00D71080"));
    canvas.isPolished = true;
    const VelotrineProject empty = canvasEditsProject({});
    EXPECT_FALSE(CanvasEdits::offersPolishedFrame(&empty));
    EXPECT_FALSE(CanvasEdits::showsPolishedGroup(canvas, &empty));
    EXPECT_FALSE(CanvasEdits::showsPolishedGroup(canvas, nullptr));
    VelotrineProject recorded = canvasEditsProject({ canvasEditsMedia(QStringLiteral("Recording/screen.mov")) });
    EXPECT_TRUE(CanvasEdits::offersPolishedFrame(&recorded));
    EXPECT_TRUE(CanvasEdits::showsPolishedGroup(canvas, &recorded));
    canvas.isPolished = false;
    EXPECT_FALSE(CanvasEdits::showsPolishedGroup(canvas, &recorded));

    const std::tuple<CanvasKind, bool, std::optional<CanvasKind>, const char*> kinds[] = {
        { CanvasKind::solid, false, std::nullopt, "No image selected." },
        { CanvasKind::gradient, false, std::nullopt, "No image selected." },
        { CanvasKind::image, true, CanvasKind::image, "No image selected." },
        { CanvasKind::video, true, CanvasKind::video, "No video selected." },
        { CanvasKind::wallpaper, true, CanvasKind::video, "No image selected." },
        { CanvasKind::transparent, false, std::nullopt, "No image selected." },
        { CanvasKind::blur, false, std::nullopt, "No image selected." },
    };
    for (const auto& [kind, media, chooser, hint] : kinds) {
        EXPECT_EQ(CanvasEdits::showsMediaGroup(kind), media) << canvasKindName(kind);
        EXPECT_EQ(CanvasEdits::chooserKind(kind), chooser) << canvasKindName(kind);
        if (media) {
            EXPECT_EQ(CanvasEdits::missingMediaHint(kind), QString::fromLatin1(hint)) << canvasKindName(kind);
        }
    }
}

} // namespace
} // namespace velotrine
