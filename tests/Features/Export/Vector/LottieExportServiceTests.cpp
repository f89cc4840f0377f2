#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Vector/LottieExportService.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"
#include "Support/VectorExportFixture.h"

#include <QBuffer>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

using test::vectorFixtureBox;
using test::vectorFixtureClip;

QJsonObject lottieOf(const VelotrineProject& project, const QString& package = QString(), double fr = 30,
    bool loop = true, std::optional<MediaRange> range = std::nullopt)
{
    return QJsonDocument::fromJson(LottieExportService::documentText(project, package, fr, loop, range)).object();
}

TimelineClip labelledShape(int n, double start, double duration, int layer)
{
    TimelineClip clip = test::vectorFixtureShape(n, start, duration, layer);
    clip.label = QStringLiteral("C%1").arg(n);
    return clip;
}

QStringList layerNames(const QJsonObject& document)
{
    QStringList names;
    for (const QJsonValue& layer : document[QStringLiteral("layers")].toArray())
        names.append(layer[QStringLiteral("nm")].toString());
    return names;
}

const QJsonObject layerNamed(const QJsonObject& document, const QString& name)
{
    for (const QJsonValue& layer : document[QStringLiteral("layers")].toArray())
        if (layer[QStringLiteral("nm")].toString() == name)
            return layer.toObject();
    return {};
}

// Every "a" of a transform object.
QList<int> animatedFlags(const QJsonObject& ks)
{
    QList<int> flags;
    for (auto it = ks.begin(); it != ks.end(); ++it)
        flags.append(it.value()[QStringLiteral("a")].toInt(-1));
    return flags;
}

// Reads JSON text for its layout only: whitespace between tokens and the order of each
// object's keys, which must be sorted, except that shape items (objects holding a string
// "ty" of two letters, in "shapes" or "it") put "ty" first.
class KeyOrderScan {
public:
    explicit KeyOrderScan(const QByteArray& text)
        : m_text(text)
    {
        value();
        if (m_at != m_text.size())
            fault(QStringLiteral("text after the document"));
    }
    QStringList faults;

private:
    void fault(const QString& what)
    {
        if (faults.size() < 5)
            faults.append(what + QStringLiteral(" at byte ") + QString::number(m_at));
    }
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    QString string()
    {
        const qsizetype begin = ++m_at;
        while (m_at < m_text.size() && m_text[m_at] != '"')
            m_at += m_text[m_at] == '\\' ? 2 : 1;
        return QString::fromUtf8(m_text.mid(begin, m_at++ - begin));
    }
    void value(bool shapeItems = false)
    {
        if (QByteArrayView(" \n\t\r").contains(peek()))
            fault(QStringLiteral("whitespace"));
        switch (peek()) {
        case '{': {
            ++m_at;
            QStringList keys;
            QString type;
            while (peek() != '}') {
                if (peek() == ',')
                    ++m_at;
                keys.append(string());
                if (peek() != ':')
                    fault(QStringLiteral("no colon"));
                ++m_at;
                if (keys.last() == QLatin1String("ty") && peek() == '"') {
                    const qsizetype at = m_at;
                    type = string();
                    m_at = at;
                }
                value(keys.last() == QLatin1String("shapes") || keys.last() == QLatin1String("it"));
            }
            ++m_at;
            QStringList rest = keys;
            if (shapeItems && type.size() == 2) {
                if (keys.value(0) != QLatin1String("ty"))
                    fault(QStringLiteral("a shape item without its type first"));
                rest.removeFirst();
            }
            QStringList sorted = rest;
            sorted.sort();
            if (sorted != rest)
                fault(QStringLiteral("unsorted keys ") + keys.join(u','));
            break;
        }
        case '[':
            ++m_at;
            while (peek() != ']') {
                if (peek() == ',')
                    ++m_at;
                value(shapeItems);
            }
            ++m_at;
            break;
        case '"':
            string();
            break;
        default:
            while (m_at < m_text.size() && !QByteArrayView(",]}").contains(peek())) {
                if (QByteArrayView(" \n\t\r").contains(peek()))
                    fault(QStringLiteral("whitespace"));
                ++m_at;
            }
        }
    }

    const QByteArray& m_text;
    qsizetype m_at = 0;
};

class LottieExportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_package = m_dir.filePath(QStringLiteral("Fixture.zephyrcut"));
        ASSERT_TRUE(test::writeVectorFixturePackage(m_package, m_project));
    }

    QTemporaryDir m_dir;
    QString m_package;
    VelotrineProject m_project = test::vectorFixtureProject();
};

TEST_F(LottieExportFixture, writesTheFixtureAsOneCompactSortedDocument)
{
    const QByteArray text = LottieExportService::documentText(m_project, m_package, 30, false, std::nullopt);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(text, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(KeyOrderScan(text).faults, QStringList());
    // The scan itself finds what it looks for.
    EXPECT_FALSE(KeyOrderScan(R"({"b":1,"a":2})").faults.isEmpty());
    EXPECT_FALSE(KeyOrderScan(R"({"a": 1})").faults.isEmpty());
    EXPECT_FALSE(KeyOrderScan(R"({"shapes":[{"nm":"x","ty":"gr"}]})").faults.isEmpty());
    EXPECT_TRUE(KeyOrderScan(R"({"shapes":[{"ty":"gr","it":[{"ty":"fl","c":1}],"nm":"x"}]})").faults.isEmpty());
    const QJsonObject document = parsed.object();
    EXPECT_EQ(document["v"].toString(), "5.7.4");
    EXPECT_EQ(document["ip"].toDouble(), 0);
    EXPECT_EQ(document["op"].toDouble(), 90);
    EXPECT_EQ(document["fr"].toDouble(), 30);
    EXPECT_EQ(document["w"].toInt(), 1920);
    EXPECT_EQ(document["h"].toInt(), 1080);
    EXPECT_EQ(document["nm"].toString(), "Vector fixture");
    EXPECT_EQ(document["ddd"].toInt(), 0);
    EXPECT_FALSE(document.contains("markers"));
    EXPECT_EQ(document["meta"].toObject(), (QJsonObject { { "g", "Zephyrcut" }, { "loop", false } }));

    // The title (topmost), the rectangle, the picture, then the gradient at the bottom.
    const QJsonArray layers = document["layers"].toArray();
    ASSERT_GE(layers.size(), 4);
    for (qsizetype i = 0; i < layers.size(); ++i)
        EXPECT_EQ(layers[i]["ind"].toInt(), i + 1);
    EXPECT_EQ(layers.first()["nm"].toString(), "Hello");
    EXPECT_EQ(layers.last()["nm"].toString(), "Canvas gradient");
    EXPECT_EQ(layers[layers.size() - 2]["nm"].toString(), "Image");
    EXPECT_EQ(layers[layers.size() - 3]["nm"].toString(), "Rectangle");

    // Every asset is a PNG of its own size, numbered in order.
    const QJsonArray assets = document["assets"].toArray();
    for (qsizetype i = 0; i < assets.size(); ++i) {
        const QJsonObject asset = assets[i].toObject();
        EXPECT_EQ(asset["id"].toString(), QStringLiteral("image_%1").arg(i + 1));
        EXPECT_EQ(asset["e"].toInt(), 1);
        EXPECT_EQ(asset["u"].toString(), "");
        const QString url = asset["p"].toString();
        ASSERT_TRUE(url.startsWith("data:image/png;base64,"));
        QByteArray png = QByteArray::fromBase64(url.mid(22).toLatin1());
        QBuffer buffer(&png);
        QImageReader reader(&buffer, "png");
        const QImage picture = reader.read();
        ASSERT_FALSE(picture.isNull()) << "asset " << i;
        EXPECT_EQ(picture.size(), QSize(asset["w"].toInt(), asset["h"].toInt()));
    }
    const QJsonObject image = layerNamed(document, "Image");
    const auto asset = std::find_if(assets.begin(), assets.end(),
        [&](const QJsonValue& a) { return a["id"].toString() == image["refId"].toString(); });
    ASSERT_NE(asset, assets.end());
    EXPECT_EQ(QSize(asset->toObject()["w"].toInt(), asset->toObject()["h"].toInt()), QSize(400, 300));
}

TEST_F(LottieExportFixture, frameRateAndLoop)
{
    struct Case {
        double requested;
        double written;
    };
    for (const Case& c : { Case { 5, 12 }, Case { 120, 60 }, Case { 24, 24 } }) {
        const QJsonObject document = lottieOf(m_project, m_package, c.requested, true);
        EXPECT_EQ(document["fr"].toDouble(), c.written);
        EXPECT_EQ(document["op"].toDouble(), std::round(3 * c.written));
        EXPECT_EQ(document["markers"].toArray(),
            (QJsonArray { QJsonObject { { "tm", 0 }, { "cm", "loop" }, { "dr", document["op"].toDouble() } } }));
        EXPECT_TRUE(document["meta"]["loop"].toBool());
    }
}

TEST(LottieExportDocument, documentRules)
{
    // No kept clip: the background alone.
    VelotrineProject empty = test::vectorFixtureEmptyProject();
    EXPECT_EQ(layerNames(lottieOf(empty)), QStringList { "Canvas background" });

    VelotrineProject shortOne = test::vectorFixtureEmptyProject();
    shortOne.timeline.clips = { labelledShape(1, 0, 0.1, 0) };
    EXPECT_EQ(lottieOf(shortOne, {}, 30)["op"].toDouble(), std::round(0.25 * 30));

    VelotrineProject pastEnd = test::vectorFixtureEmptyProject();
    pastEnd.timeline.clips = { labelledShape(1, 0, 3, 0) };
    EXPECT_EQ(lottieOf(pastEnd, {}, 30, true, MediaRange { MediaTime(1), MediaTime(10) })["op"].toDouble(), 60);

    VelotrineProject edge = test::vectorFixtureEmptyProject();
    edge.timeline.clips = { labelledShape(1, 0, 1.001, 0), labelledShape(2, 0, 3, 0) };
    EXPECT_EQ(layerNames(lottieOf(edge, {}, 30, true, MediaRange { MediaTime(1), MediaTime(3) })),
        (QStringList { "C2", "Canvas background" }));

    // Equal layer indices keep the timeline's order; a higher one comes first.
    VelotrineProject ordered = test::vectorFixtureEmptyProject();
    ordered.timeline.clips = { labelledShape(5, 0, 3, 1), labelledShape(4, 0, 3, 1), labelledShape(3, 0, 3, 2) };
    EXPECT_EQ(layerNames(lottieOf(ordered)), (QStringList { "C3", "C5", "C4", "Canvas background" }));

    // Groups are flattened to their kept leaves.
    VelotrineProject grouped = test::vectorFixtureEmptyProject();
    TimelineClip outer = vectorFixtureClip(1, ClipKind::group, TrackKind::overlays, 0, 3, 5);
    TimelineClip inner = vectorFixtureClip(2, ClipKind::group, TrackKind::overlays, 0, 3, 0);
    inner.parentID = outer.id;
    TimelineClip low = labelledShape(3, 0, 3, 0);
    low.parentID = inner.id;
    TimelineClip high = labelledShape(4, 0, 3, 1);
    high.parentID = inner.id;
    TimelineClip hidden = labelledShape(6, 0, 3, 0);
    hidden.track = TrackKind::images;
    hidden.parentID = inner.id;
    grouped.timeline.setLaneHidden(hidden.lane(), true);
    TimelineClip top = labelledShape(7, 0, 3, 9);
    grouped.timeline.clips = { outer, inner, low, high, hidden, top };
    EXPECT_EQ(layerNames(lottieOf(grouped)), (QStringList { "C7", "C4", "C3", "Canvas background" }));
}

TEST(LottieExportDocument, aMissingPictureWritesNeitherAssetNorLayerAndTheNextAssetIsStillTheFirst)
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("P.zephyrcut"));
    QDir(package).mkpath(QStringLiteral("Media"));
    ASSERT_TRUE(test::vectorFixturePicture().save(package + QStringLiteral("/Media/there.png")));
    VelotrineProject project = test::vectorFixtureEmptyProject();
    const auto mediaClip = [&](int n, const QString& path) {
        MediaReference media;
        media.id = test::vectorFixtureId(50 + n);
        media.relativePath = path;
        project.media.append(media);
        TimelineClip clip = vectorFixtureClip(n, ClipKind::image, TrackKind::images, 0, 3, 10 - n);
        clip.mediaID = media.id;
        clip.label = QStringLiteral("C%1").arg(n);
        clip.transform = vectorFixtureBox(0.5, 0.5, 0.5, 0.5);
        return clip;
    };
    project.timeline.clips = { mediaClip(1, QStringLiteral("Media/gone.png")),
        mediaClip(2, QStringLiteral("../../outside.png")), mediaClip(3, QStringLiteral("Media/there.png")) };
    QStringList warnings;
    VectorExportControl control;
    control.warning = [&](const QString& warning) { warnings.append(warning); };
    const QJsonObject document
        = QJsonDocument::fromJson(LottieExportService::documentText(project, package, 30, true, std::nullopt, control))
              .object();
    EXPECT_EQ(layerNames(document), (QStringList { "C3", "Canvas background" }));
    const QJsonArray assets = document["assets"].toArray();
    ASSERT_EQ(assets.size(), 1);
    EXPECT_EQ(assets[0]["id"].toString(), "image_1");
    EXPECT_EQ(layerNamed(document, "C3")["refId"].toString(), "image_1");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST(LottieExportLayers, framesAndTransforms)
{
    VelotrineProject project = test::vectorFixtureEmptyProject();
    TimelineClip still = labelledShape(1, 0, 10, 0); // covers the whole timeline
    TimelineClip early = labelledShape(2, 0, 2, 0); // starts before the range
    TimelineClip late = labelledShape(3, 1.5, 5, 0); // ends after it
    TimelineClip blink = labelledShape(4, 1.2, 0.01, 0); // shorter than a frame
    TimelineClip moving = test::vectorFixtureRectangle();
    moving.label = QStringLiteral("C5");
    project.timeline.clips = { still, early, late, blink, moving };
    const QJsonObject whole = lottieOf(project);
    const QJsonObject ks = layerNamed(whole, "C1")["ks"].toObject();
    EXPECT_EQ(animatedFlags(ks), (QList<int> { 0, 0, 0, 0, 0 }));
    EXPECT_EQ(ks["s"]["k"].toArray(), (QJsonArray { 100, 100 }));
    EXPECT_EQ(ks["p"]["k"].toArray(), (QJsonArray { 320, 180 }));

    const QJsonArray keys = layerNamed(whole, "C5")["ks"]["p"]["k"].toArray();
    ASSERT_GE(keys.size(), 2);
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        EXPECT_EQ(keys[i]["o"].toObject(), (QJsonObject { { "x", 0 }, { "y", 0 } }));
        EXPECT_EQ(keys[i]["i"].toObject(), (QJsonObject { { "x", 1 }, { "y", 1 } }));
        EXPECT_EQ(keys[i]["e"].toArray(), keys[i + 1]["s"].toArray());
    }
    EXPECT_EQ(keys.last().toObject().keys(), (QStringList { "s", "t" }));
    EXPECT_NEAR(keys.first()["s"][0].toDouble(), 0.3 * 640, 0.01);
    EXPECT_NEAR(keys.last()["s"][0].toDouble(), 0.7 * 640, 0.01);

    const QJsonObject ranged = lottieOf(project, {}, 30, true, MediaRange { MediaTime(1), MediaTime(3) });
    EXPECT_EQ(layerNamed(ranged, "C2")["ip"].toDouble(), 0);
    EXPECT_EQ(layerNamed(ranged, "C2")["op"].toDouble(), 30);
    EXPECT_EQ(layerNamed(ranged, "C3")["ip"].toDouble(), 15);
    EXPECT_EQ(layerNamed(ranged, "C3")["op"].toDouble(), 60);
    EXPECT_EQ(layerNamed(ranged, "C3")["st"].toDouble(), 15);
    EXPECT_EQ(layerNamed(ranged, "C4")["ip"].toDouble(), 6);
    EXPECT_EQ(layerNamed(ranged, "C4")["op"].toDouble(), 7);
}

class LottieExportFiles : public LottieExportFixture {
protected:
    void SetUp() override
    {
        LottieExportFixture::SetUp();
        m_destination = m_dir.filePath(QStringLiteral("earlier.json"));
        test::writeFileBytes(m_destination, m_earlier);
    }
    QByteArray destinationBytes() const
    {
        QFile file(m_destination);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QString m_destination;
    const QByteArray m_earlier = QByteArray("{\"earlier\":true}");
};

TEST_F(LottieExportFiles, aVideoTimelineFailsAndLeavesTheEarlierFile)
{
    MediaReference take;
    take.id = test::vectorFixtureId(60);
    take.relativePath = QStringLiteral("Media/take.mov");
    m_project.media.append(take);
    TimelineClip video = vectorFixtureClip(9, ClipKind::image, TrackKind::images, 0, 3, 0);
    video.mediaID = take.id;
    m_project.timeline.clips.append(video);
    try {
        LottieExportService::exportLottie(m_project, m_package, m_destination, 30, true, std::nullopt);
        FAIL() << "exported a timeline with video";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(
            error.errorDescription(), "Export failed: This timeline has video \u2014 export MP4 instead of Lottie.");
    }
    EXPECT_EQ(destinationBytes(), m_earlier);
}

TEST_F(LottieExportFiles, aFullDiskFailsAndLeavesTheEarlierFileByteForByte)
{
    try {
        const test::ScopedDiskFreeBytes disk(4096);
        LottieExportService::exportLottie(m_project, m_package, m_destination, 30, true, std::nullopt);
        FAIL() << "wrote beyond the disk's room";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), VelotrineError::diskFull().errorDescription());
    }
    EXPECT_EQ(destinationBytes(), m_earlier);
}

TEST_F(LottieExportFiles, aSecondExportReplacesTheFirst)
{
    LottieExportService::exportLottie(m_project, m_package, m_destination, 30, true, std::nullopt);
    const QJsonObject document = QJsonDocument::fromJson(destinationBytes()).object();
    EXPECT_EQ(document["v"].toString(), "5.7.4");
}

} // namespace
} // namespace velotrine
