#include "Features/Export/ExportStillRenderer.h"
#include "Features/Export/Vector/LottieExportService.h"
#include "Support/VectorExportFixture.h"
#include "Support/VectorFrameProbes.h"
#include "Support/VectorTextSamples.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace velotrine {
namespace {

using test::vectorFixtureBox;
using test::vectorFixtureClip;

VelotrineProject canvasProject(CanvasSettings::BackgroundKind kind)
{
    VelotrineProject project = test::vectorFixtureEmptyProject();
    project.canvas.backgroundKind = kind;
    return project;
}

QJsonObject lottieOf(const VelotrineProject& project, const QString& package = QString())
{
    return QJsonDocument::fromJson(LottieExportService::documentText(project, package, 30, true, std::nullopt))
        .object();
}

QImage assetPicture(const QJsonObject& document, const QString& id)
{
    for (const QJsonValue& asset : document["assets"].toArray())
        if (asset["id"].toString() == id) {
            QByteArray png = QByteArray::fromBase64(asset["p"].toString().mid(22).toLatin1());
            QBuffer buffer(&png);
            return QImageReader(&buffer, "png").read();
        }
    return {};
}

TimelineClip textClip(int n, double start, double duration)
{
    TimelineClip clip = vectorFixtureClip(n, ClipKind::title, TrackKind::overlays, start, duration, 1);
    clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("Words"));
    clip.textStyle->entrance = TextClipStyle::Motion::none;
    clip.textStyle->exit = TextClipStyle::Motion::none;
    clip.transform = vectorFixtureBox(0.5, 0.5, 0.5, 0.3);
    return clip;
}

TEST(LottieTextLayers, namesAndCanvasSizedPictures)
{
    struct Case {
        std::optional<QString> text;
        std::optional<QString> label;
        const char* name;
    };
    for (const Case& c : { Case { QStringLiteral("Words"), QStringLiteral("Label"), "Words" },
             Case { std::nullopt, QStringLiteral("Label"), "Label" }, Case { std::nullopt, std::nullopt, "Text" } }) {
        VelotrineProject project = canvasProject(CanvasSettings::BackgroundKind::transparent);
        TimelineClip clip = textClip(1, 0, 3);
        if (!c.text)
            clip.textStyle.reset();
        clip.label = c.label;
        project.timeline.clips = { clip };
        const QJsonObject document = lottieOf(project);
        const QJsonArray layers = document["layers"].toArray();
        ASSERT_FALSE(layers.isEmpty()) << c.name;
        for (const QJsonValue& layer : layers) {
            EXPECT_EQ(layer["nm"].toString(), c.name);
            EXPECT_EQ(layer["ty"].toInt(), 2);
            const QJsonObject ks = layer["ks"].toObject();
            EXPECT_EQ(ks["a"]["k"].toArray(), (QJsonArray { 320, 180 }));
            EXPECT_EQ(ks["p"]["k"].toArray(), (QJsonArray { 320, 180 }));
            EXPECT_EQ(ks["s"]["k"].toArray(), (QJsonArray { 100, 100 }));
            EXPECT_EQ(ks["o"]["k"].toDouble(), 100);
            EXPECT_EQ(assetPicture(document, layer["refId"].toString()).size(), QSize(640, 360));
        }
    }
}

// The range's start and end are always drawn, but a text that never changes looks the same at
// both: it writes one picture, whose layer spans the clip's window at full opacity.
TEST(LottieTextLayers, anUnchangingTextWritesOnePictureOverItsWindow)
{
    VelotrineProject project = canvasProject(CanvasSettings::BackgroundKind::transparent);
    project.timeline.clips = { textClip(1, 0, 3) };
    const QJsonObject document = lottieOf(project);
    EXPECT_EQ(document["assets"].toArray().size(), 1);
    const QJsonArray layers = document["layers"].toArray();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers[0]["ip"].toDouble(), 0);
    EXPECT_EQ(layers[0]["op"].toDouble(), 90);
    EXPECT_EQ(layers[0]["ks"]["o"]["k"].toDouble(), 100);
    EXPECT_TRUE(test::colourCentroid(assetPicture(document, layers[0]["refId"].toString()), Qt::white).has_value());
}

TEST(LottieTextLayers, aLateTextShowsItsPicturesOnlyInsideItsWindow)
{
    VelotrineProject project = canvasProject(CanvasSettings::BackgroundKind::transparent);
    project.timeline.clips = { textClip(1, 2, 1) };
    TimelineClip shape = vectorFixtureClip(2, ClipKind::shape, TrackKind::overlays, 0, 3, 0);
    shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
    project.timeline.clips.append(shape);
    const QJsonObject document = lottieOf(project);
    QList<double> starts;
    for (const QJsonValue& layer : document["layers"].toArray())
        if (layer["ty"].toInt() == 2) {
            EXPECT_GE(layer["ip"].toDouble(), 60);
            EXPECT_EQ(layer["st"].toDouble(), layer["ip"].toDouble());
            if (!starts.contains(layer["ip"].toDouble()))
                starts.append(layer["ip"].toDouble());
        }
    // Drawn at 0, 2 and 3 s, the unchanging text is one picture, shown from its start.
    EXPECT_EQ(starts, (QList<double> { 60 }));
    EXPECT_EQ(document["assets"].toArray().size(), 1);
}

// A title that goes there and comes back looks at its end as at its start: it shows its first
// picture again instead of embedding a copy. Every stretch between samples shows the picture of
// the text drawn at its first sample, from that sample's frame.
TEST(LottieTextLayers, aLookShownAgainShowsItsFirstPictureAndEachStretchItsSample)
{
    VelotrineProject project = canvasProject(CanvasSettings::BackgroundKind::transparent);
    TimelineClip clip = textClip(1, 0, 1.5);
    clip.transform = vectorFixtureBox(0.3, 0.5, 0.4, 0.2);
    LayerTransform there = clip.transform;
    there.x = 0.7;
    there.rotation = 15;
    for (const auto& [n, time, pose] : { std::tuple { 40, 0.0, clip.transform }, std::tuple { 41, 0.5, there },
             std::tuple { 42, 1.0, clip.transform } }) {
        LayerKeyframe key;
        key.id = test::vectorFixtureId(n);
        key.time = time;
        key.transform = pose;
        clip.keyframes.append(key);
    }
    project.timeline.clips = { clip };

    struct Stretch {
        double time;
        QImage picture;
    };
    QList<Stretch> stretches;
    QList<QImage> distinct;
    for (const test::VectorTextSample& sample : test::vectorTextSamples(project, clip, 30)) {
        if (stretches.isEmpty() || stretches.last().picture != sample.picture)
            stretches.append({ sample.timelineTime, sample.picture });
        if (!distinct.contains(sample.picture))
            distinct.append(sample.picture);
    }
    ASSERT_LT(distinct.size(), stretches.size()) << "the title comes back to where it started";

    const QJsonObject document = lottieOf(project);
    EXPECT_EQ(document["assets"].toArray().size(), distinct.size());
    const QJsonArray layers = document["layers"].toArray();
    ASSERT_EQ(layers.size(), stretches.size());
    for (qsizetype k = 0; k < stretches.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(layers[k]["ip"].toDouble(), std::round(stretches[k].time * 30));
        EXPECT_TRUE(assetPicture(document, layers[k]["refId"].toString()).convertToFormat(QImage::Format_ARGB32)
            == stretches[k].picture);
    }
}

TEST(LottieBackground, layersByKind)
{
    const QJsonObject transparent = lottieOf(canvasProject(CanvasSettings::BackgroundKind::transparent));
    EXPECT_TRUE(transparent["layers"].toArray().isEmpty());

    for (const auto kind : { CanvasSettings::BackgroundKind::solid, CanvasSettings::BackgroundKind::blur }) {
        const QJsonObject document = lottieOf(canvasProject(kind));
        const QJsonArray layers = document["layers"].toArray();
        ASSERT_EQ(layers.size(), 1);
        const QJsonObject solid = layers[0].toObject();
        EXPECT_EQ(solid["nm"].toString(), "Canvas background");
        EXPECT_EQ(solid["ty"].toInt(), 4);
        EXPECT_EQ(solid["ip"].toDouble(), 0);
        EXPECT_EQ(solid["op"].toDouble(), document["op"].toDouble());
        const QJsonObject group = solid["shapes"][0].toObject();
        EXPECT_EQ(group["nm"].toString(), "Background");
        EXPECT_EQ(group["it"][0]["s"]["k"].toArray(), (QJsonArray { 640, 360 }));
        EXPECT_EQ(group["it"][1]["c"]["k"].toArray(), (QJsonArray { 0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1 }));
        EXPECT_EQ(solid["ks"]["p"]["k"].toArray(), (QJsonArray { 320, 180 }));
    }
}

// The picture twice as wide as the canvas's aspect fills its height and overflows equally.
TEST(LottieBackground, anImageBackgroundIsAspectFilledOverTheColour)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("P.zephyrcut"));
    QDir(package).mkpath(QStringLiteral("Media"));
    QImage wide(320, 90, QImage::Format_RGB32);
    wide.fill(QColor(200, 40, 40));
    ASSERT_TRUE(wide.save(package + QStringLiteral("/Media/wide.png")));
    VelotrineProject project = canvasProject(CanvasSettings::BackgroundKind::image);
    MediaReference media;
    media.id = test::vectorFixtureId(70);
    media.relativePath = QStringLiteral("Media/wide.png");
    project.media = { media };
    project.canvas.backgroundMediaID = media.id;
    const QJsonObject document = lottieOf(project, package);
    const QJsonArray layers = document["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0]["ty"].toInt(), 2);
    EXPECT_EQ(layers[1]["ty"].toInt(), 4);
    EXPECT_EQ(layers[1]["ind"].toInt(), layers[0]["ind"].toInt() + 1);
    const QJsonObject ks = layers[0]["ks"].toObject();
    EXPECT_EQ(ks["p"]["k"].toArray(), (QJsonArray { 320, 180 }));
    EXPECT_EQ(ks["a"]["k"].toArray(), (QJsonArray { 160, 45 }));
    EXPECT_EQ(ks["s"]["k"].toArray(), (QJsonArray { 400, 400 }));
    EXPECT_EQ(assetPicture(document, layers[0]["refId"].toString()).size(), QSize(320, 90));

    // A picture outside the package is missing: the colour alone.
    project.media[0].relativePath = QStringLiteral("../outside.png");
    ASSERT_TRUE(wide.save(dir.filePath(QStringLiteral("outside.png"))));
    const QJsonArray refused = lottieOf(project, package)["layers"].toArray();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0]["ty"].toInt(), 4);
}

TEST(LottieBackground, aGradientIsAPictureOfTheExportsGradient)
{
    VelotrineProject project = test::vectorFixtureProject();
    project.timeline.clips.clear();
    project.canvas.width = 640;
    project.canvas.height = 360;
    const QJsonObject document = lottieOf(project);
    const QJsonArray layers = document["layers"].toArray();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers[0]["nm"].toString(), "Canvas gradient");
    const QImage picture = assetPicture(document, layers[0]["refId"].toString()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(640, 360));
    const QImage exported
        = ExportStillRenderer::render(project, QString(), 0, QSize(640, 360), ExportSettings::QualityProfile::high)
              .convertToFormat(QImage::Format_ARGB32);
    for (const QPoint p : { QPoint(10, 180), QPoint(320, 180), QPoint(630, 180) })
        EXPECT_LE(test::colourDistance(picture.pixel(p), exported.pixel(p)), 6) << p.x();
    EXPECT_GT(test::colourDistance(picture.pixel(10, 180), picture.pixel(630, 180)), 60);
}

} // namespace
} // namespace velotrine
