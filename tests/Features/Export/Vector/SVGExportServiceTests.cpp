#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/Vector/SVGExportService.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"
#include "Support/VectorExportFixture.h"
#include "Support/VectorTextSamples.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stop_token>

namespace velotrine {
namespace {

using test::vectorFixtureBox;
using test::vectorFixtureClip;

struct Written {
    QString text;
    QString path;
};

QString documentOf(const VelotrineProject& project, const QString& package = QString(), bool loop = true,
    std::optional<MediaRange> range = std::nullopt)
{
    return QString::fromUtf8(SVGExportService::documentText(project, package, loop, range));
}

// xmllint's verdict on a file: empty when it is well-formed.
QString xmllintErrors(const QString& path)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), { QStringLiteral("--noout"), path });
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    if (lint.exitCode() != 0)
        return QString::fromUtf8(lint.readAllStandardError()) + QStringLiteral(" exit ")
            + QString::number(lint.exitCode());
    return {};
}

QString elementWith(const QString& text, const QString& start)
{
    const qsizetype at = text.indexOf(start);
    if (at < 0)
        return {};
    return text.mid(at, text.indexOf(u'>', at) - at + 1);
}

// The layer group of an element id, from its start tag to its end.
QString layerGroupOf(const QString& text, const QString& id)
{
    const qsizetype at = text.indexOf(QStringLiteral("<g class=\"layer ") + id + u'"');
    if (at < 0)
        return {};
    return text.mid(at, text.indexOf(QStringLiteral("\n  </g>"), at) - at);
}

class SVGExportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_package = m_dir.filePath(QStringLiteral("Fixture.zephyrcut"));
        m_project = test::vectorFixtureProject();
        ASSERT_TRUE(test::writeVectorFixturePackage(m_package, m_project));
    }

    QTemporaryDir m_dir;
    QString m_package;
    VelotrineProject m_project;
};

TEST_F(SVGExportFixture, writesTheFixtureAsOneWellFormedAnimatedDocument)
{
    const QString destination = m_dir.filePath(QStringLiteral("out.svg"));
    SVGExportService::exportSVG(m_project, m_package, destination, true, std::nullopt);
    EXPECT_EQ(xmllintErrors(destination), QString());
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    EXPECT_EQ(elementWith(text, QStringLiteral("<svg ")),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"1920\" "
        "height=\"1080\" viewBox=\"0 0 1920 1080\" fill=\"none\">");
    const QString defs = text.mid(text.indexOf(QStringLiteral("<defs>")), text.indexOf(QStringLiteral("</defs>")));
    EXPECT_TRUE(defs.contains(QStringLiteral("<linearGradient id=\"canvasBgGrad\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("fill=\"url(#canvasBgGrad)\"")));

    const QString rectangle = layerGroupOf(text, QStringLiteral("l3F2A9C01"));
    ASSERT_FALSE(rectangle.isEmpty());
    const QRegularExpression keyTimes(
        QStringLiteral(R"re(<animateTransform [^>]*keyTimes="(0\.0000;[^"]*;1\.0000)")re"));
    EXPECT_TRUE(keyTimes.match(rectangle).hasMatch()) << rectangle.left(600).toStdString();
    EXPECT_TRUE(rectangle.contains(QStringLiteral("<rect class=\"l3F2A9C01Fill\"")));
    EXPECT_TRUE(rectangle.contains(QStringLiteral("fill=\"#FF8000\"")));

    // The title shows the empty group until it starts at 1 s (a third of the range).
    const QString title = layerGroupOf(text, QStringLiteral("l3F2A9C02"));
    const QRegularExpression series(QStringLiteral(
        R"re(<animate attributeName="href" [^>]*calcMode="discrete" keyTimes="([^"]*)" values="([^"]*)")re"));
    const QRegularExpressionMatch match = series.match(title);
    ASSERT_TRUE(match.hasMatch()) << title.toStdString();
    const QStringList times = match.captured(1).split(u';');
    const QStringList values = match.captured(2).split(u';');
    ASSERT_EQ(times.size(), values.size());
    EXPECT_EQ(values.first(), "#l3F2A9C02roff");
    for (qsizetype i = 0; i < times.size(); ++i) {
        if (times[i].toDouble() < 0.333) {
            EXPECT_EQ(values[i], "#l3F2A9C02roff") << times[i].toStdString();
        }
    }
    EXPECT_NE(values.last(), "#l3F2A9C02roff");
    EXPECT_TRUE(defs.contains(QStringLiteral("<g id=\"l3F2A9C02roff\"/>")));

    const QString picture = layerGroupOf(text, QStringLiteral("l3F2A9C03"));
    EXPECT_TRUE(picture.contains(QStringLiteral(
        "<image x=\"-200.00\" y=\"-150.00\" width=\"400.00\" height=\"300.00\" href=\"data:image/png;base64,")));
    EXPECT_TRUE(picture.contains(QStringLiteral("preserveAspectRatio=\"xMidYMid slice\"/>")));
    // Painting order follows layerIndex: picture (1), rectangle (2), title (3).
    EXPECT_LT(text.indexOf(QStringLiteral("layer l3F2A9C03")), text.indexOf(QStringLiteral("layer l3F2A9C01")));
    EXPECT_LT(text.indexOf(QStringLiteral("layer l3F2A9C01")), text.indexOf(QStringLiteral("layer l3F2A9C02")));
}

TEST_F(SVGExportFixture, loopOffPlaysOnceAndFreezes)
{
    const QString text = documentOf(m_project, m_package, false);
    EXPECT_FALSE(text.contains(QStringLiteral("indefinite")));
    EXPECT_TRUE(text.contains(QStringLiteral("repeatCount=\"1\" fill=\"freeze\"")));
    EXPECT_TRUE(documentOf(m_project, m_package, true).contains(QStringLiteral("repeatCount=\"indefinite\"")));
}

// A subtitle whose 90 words run past its two lines: each distinct picture of it is embedded
// once, and the frame shown at each of its sample times has the pixels of the text drawn at that
// very time. Its samples lie more than 0.0005 of the range apart, so none replaces another.
TEST(SVGExportDocument, aTextEmbedsEachDistinctPictureOnceAndShowsEachSampleItsOwn)
{
    VelotrineProject project = test::vectorFixtureEmptyProject(640, 360);
    QString words;
    for (int i = 0; i < 90; ++i)
        words += QStringLiteral(" word%1").arg(i);
    TimelineClip clip = vectorFixtureClip(1, ClipKind::title, TrackKind::overlays, 0, 1.5, 1);
    clip.textStyle = TextClipStyle::subtitleDefault(words.trimmed());
    clip.textStyle->fontName = test::testFontFamily();
    project.timeline.clips = { clip };
    const QString text = documentOf(project);

    QHash<QString, QImage> images;
    static const QRegularExpression image(
        QStringLiteral("<image id=\"([^\"]+)\"[^>]*href=\"data:image/png;base64,([^\"]+)\""));
    for (auto found = image.globalMatch(text); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        images.insert(match.captured(1), test::decodedVectorPicture(match.captured(2).toLatin1()));
    }
    const QList<test::VectorTextSample> samples = test::vectorTextSamples(project, clip, 30);
    QList<QImage> distinct;
    for (const test::VectorTextSample& sample : samples)
        if (!distinct.contains(sample.picture))
            distinct.append(sample.picture);
    EXPECT_LT(distinct.size(), samples.size() / 4);
    EXPECT_EQ(images.size(), distinct.size());

    const QRegularExpressionMatch series
        = QRegularExpression(QStringLiteral("keyTimes=\"([^\"]*)\" values=\"([^\"]*)\"")).match(text);
    ASSERT_TRUE(series.hasMatch());
    const QStringList keyTimes = series.captured(1).split(u';');
    const QStringList values = series.captured(2).split(u';');
    ASSERT_EQ(keyTimes.size(), values.size());
    for (const test::VectorTextSample& sample : samples) {
        // The frame in effect: the last whose four-decimal time is not after the sample's.
        qsizetype shown = 0;
        while (shown + 1 < keyTimes.size() && keyTimes[shown + 1].toDouble() <= sample.fraction + 0.00006)
            ++shown;
        EXPECT_TRUE(images.value(values[shown].mid(1)) == sample.picture) << "at " << sample.timelineTime << " s";
    }
}

TEST(SVGExportDocument, documentRules)
{
    VelotrineProject tiny = test::vectorFixtureEmptyProject(1, 1);
    EXPECT_TRUE(documentOf(tiny).contains(QStringLiteral("width=\"2\" height=\"2\" viewBox=\"0 0 2 2\"")));

    VelotrineProject moving = test::vectorFixtureEmptyProject();
    moving.timeline.clips = { test::vectorFixtureRectangle() };
    moving.timeline.clips[0].keyframes[1].time = 3; // still moving after 2 s
    const QString reversed = documentOf(moving, {}, true, MediaRange { MediaTime(2), MediaTime(1) });
    EXPECT_TRUE(reversed.contains(QStringLiteral("dur=\"0.25s\""))) << reversed.toStdString();

    VelotrineProject edge = test::vectorFixtureEmptyProject();
    edge.timeline.clips = { test::vectorFixtureShape(1, 0, 1.001, 0), test::vectorFixtureShape(2, 0, 3, 0) };
    const QString edged = documentOf(edge, {}, true, MediaRange { MediaTime(1.001), MediaTime(3) });
    EXPECT_FALSE(edged.contains(QStringLiteral("l3F2A9C01")));
    EXPECT_TRUE(edged.contains(QStringLiteral("l3F2A9C02")));

    VelotrineProject ordered = test::vectorFixtureEmptyProject();
    ordered.timeline.clips = { test::vectorFixtureShape(5, 0, 3, 1), test::vectorFixtureShape(4, 0, 3, 1),
        test::vectorFixtureShape(3, 0, 3, 0) };
    const QString order = documentOf(ordered);
    EXPECT_LT(order.indexOf(QStringLiteral("layer l3F2A9C03")), order.indexOf(QStringLiteral("layer l3F2A9C05")));
    EXPECT_LT(order.indexOf(QStringLiteral("layer l3F2A9C05")), order.indexOf(QStringLiteral("layer l3F2A9C04")));

    VelotrineProject absent = test::vectorFixtureEmptyProject();
    MediaReference pdf;
    pdf.id = test::vectorFixtureId(60);
    pdf.relativePath = QStringLiteral("Media/page.pdf");
    absent.media = { pdf };
    TimelineClip hidden = test::vectorFixtureShape(10, 0, 3, 0);
    hidden.track = TrackKind::images;
    absent.timeline.setLaneHidden(hidden.lane(), true);
    TimelineClip pdfClip = vectorFixtureClip(16, ClipKind::image, TrackKind::overlays, 0, 3, 0);
    pdfClip.mediaID = pdf.id;
    absent.timeline.clips = { hidden, vectorFixtureClip(11, ClipKind::music, TrackKind::music, 0, 3, 0),
        vectorFixtureClip(12, ClipKind::zoom, TrackKind::zoomPan, 0, 3, 0),
        vectorFixtureClip(13, ClipKind::broll, TrackKind::overlays, 0, 3, 0),
        vectorFixtureClip(14, ClipKind::freezeFrame, TrackKind::overlays, 0, 3, 0),
        vectorFixtureClip(15, ClipKind::microphoneAudio, TrackKind::microphone, 0, 3, 0), pdfClip };
    const QString none = documentOf(absent);
    EXPECT_FALSE(none.contains(QStringLiteral("class=\"layer"))) << none.toStdString();
}

TEST(SVGExportDocument, canvasClipAndIds)
{
    VelotrineProject transparent = test::vectorFixtureEmptyProject();
    transparent.canvas.clipContent = true;
    transparent.canvas.backgroundKind = CanvasSettings::BackgroundKind::transparent;
    EXPECT_FALSE(documentOf(transparent).contains(QStringLiteral("canvasClip")));

    VelotrineProject solid = test::vectorFixtureEmptyProject();
    solid.canvas.clipContent = true;
    const QString clipped = documentOf(solid);
    EXPECT_TRUE(clipped.contains(QStringLiteral("<clipPath id=\"canvasClip\"><rect x=\"0\" y=\"0\" width=\"640\" "
                                                "height=\"360\"/></clipPath>")));
    EXPECT_TRUE(clipped.endsWith(QStringLiteral("fill=\"#102030\"/>\n  <g clip-path=\"url(#canvasClip)\">\n\n  "
                                                "</g>\n</svg>")))
        << clipped.toStdString();

    VelotrineProject radial = test::vectorFixtureEmptyProject();
    radial.canvas.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    radial.canvas.gradientSpec.kind = CanvasGradientSpec::Kind::radial;
    radial.canvas.backgroundColorHex = QStringLiteral("#ABCDEF");
    EXPECT_TRUE(documentOf(radial).contains(QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"#ABCDEF\"/>")));

    // Two inside strokes and a clipping group, numbered in the order written.
    VelotrineProject ids = test::vectorFixtureEmptyProject();
    TimelineClip first = test::vectorFixtureShape(1, 0, 3, 0);
    first.shapeStyle->strokeWidth = 3;
    first.shapeStyle->strokeOpacity = 1;
    first.shapeStyle->strokeAlignment = ShapeClipStyle::StrokeAlignment::inside;
    TimelineClip second = first;
    second.id = test::vectorFixtureId(2);
    second.layerIndex = 1;
    TimelineClip group = vectorFixtureClip(3, ClipKind::group, TrackKind::overlays, 0, 3, 2);
    group.clipsToBounds = true;
    TimelineClip member = test::vectorFixtureShape(4, 0, 3, 0);
    member.parentID = group.id;
    ids.timeline.clips = { first, second, group, member };
    const QString numbered = documentOf(ids);
    const qsizetype one = numbered.indexOf(QStringLiteral("id=\"l3F2A9C01InStroke1\""));
    const qsizetype two = numbered.indexOf(QStringLiteral("id=\"l3F2A9C02InStroke2\""));
    const qsizetype three = numbered.indexOf(QStringLiteral("id=\"gclip3\""));
    EXPECT_GE(one, 0);
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_TRUE(numbered.contains(QStringLiteral("stroke-width=\"6.00\"")));
    EXPECT_TRUE(numbered.contains(QStringLiteral("clip-path=\"url(#l3F2A9C01InStroke1)\"")));
    // The member is written inside its group only.
    EXPECT_EQ(numbered.count(QStringLiteral("class=\"layer l3F2A9C04\"")), 1);
    const QString groupBlock = numbered.mid(numbered.indexOf(QStringLiteral("layer l3F2A9C03")));
    EXPECT_TRUE(groupBlock.contains(QStringLiteral("layer l3F2A9C04")));

    // A turn of 0.06 degree about y: a projected 256-point outline in the opacity form.
    VelotrineProject turned = test::vectorFixtureEmptyProject();
    TimelineClip tilted = test::vectorFixtureShape(7, 0, 3, 0);
    tilted.transform.rotateY = 0.06;
    turned.timeline.clips = { tilted };
    const QString turnedText = documentOf(turned);
    const QString start = elementWith(turnedText, QStringLiteral("<g class=\"layer l3F2A9C07\""));
    EXPECT_TRUE(start.contains(QStringLiteral("opacity=\"1.0\""))) << start.toStdString();
    EXPECT_FALSE(start.contains(QStringLiteral("transform=")));
    const QString path = elementWith(turnedText, QStringLiteral("<path d=\""));
    EXPECT_EQ(path.count(u'L') + path.count(u'M'), 257); // 256 points and the return to the first
}

TEST(SVGExportDocument, nestedGroupsWriteOnlyTheClipsTheExportKept)
{
    VelotrineProject project = test::vectorFixtureEmptyProject();
    TimelineClip outer = vectorFixtureClip(1, ClipKind::group, TrackKind::overlays, 0, 3, 0);
    outer.clipsToBounds = false;
    TimelineClip inner = vectorFixtureClip(2, ClipKind::group, TrackKind::overlays, 0, 3, 0);
    inner.clipsToBounds = false;
    inner.parentID = outer.id;
    TimelineClip shown = test::vectorFixtureShape(3, 0, 3, 0);
    shown.parentID = inner.id;
    TimelineClip late = test::vectorFixtureShape(4, 5, 1, 0);
    late.parentID = inner.id;
    TimelineClip sound = vectorFixtureClip(5, ClipKind::music, TrackKind::music, 0, 3, 0);
    sound.parentID = inner.id;
    TimelineClip hidden = test::vectorFixtureShape(6, 0, 3, 0);
    hidden.track = TrackKind::images;
    hidden.parentID = inner.id;
    project.timeline.setLaneHidden(hidden.lane(), true);
    project.timeline.clips = { outer, inner, shown, late, sound, hidden };
    const QString text = documentOf(project, {}, true, MediaRange { MediaTime(0), MediaTime(3) });
    EXPECT_TRUE(text.contains(QStringLiteral("layer l3F2A9C03")));
    EXPECT_FALSE(text.contains(QStringLiteral("l3F2A9C04")));
    EXPECT_FALSE(text.contains(QStringLiteral("l3F2A9C05")));
    EXPECT_FALSE(text.contains(QStringLiteral("l3F2A9C06")));
}

TEST(SVGExportDocument, coloursFromAProjectCarryNoCss)
{
    VelotrineProject project = test::vectorFixtureEmptyProject();
    project.canvas.backgroundColorHex = QStringLiteral("red}; @import url(http://example.invalid/x.css);");
    TimelineClip shape = test::vectorFixtureShape(1, 0, 3, 0);
    shape.shapeStyle->fillHex = QStringLiteral("#00FF00\" onload=\"alert(1)");
    TimelineClip clear = test::vectorFixtureShape(2, 0, 3, 1);
    clear.shapeStyle->strokeHex = QStringLiteral("clear");
    clear.shapeStyle->strokeWidth = 2;
    clear.shapeStyle->strokeOpacity = 1;
    project.timeline.clips = { shape, clear };
    const QString text = documentOf(project);
    EXPECT_FALSE(text.contains(QStringLiteral("url(http")));
    EXPECT_FALSE(text.contains(QStringLiteral("onload")));
    EXPECT_TRUE(text.contains(QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("stroke=\"transparent\"")));
}

class SVGExportFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_package = m_dir.filePath(QStringLiteral("P.zephyrcut"));
        QDir(m_package).mkpath(QStringLiteral("Media"));
        m_destination = m_dir.filePath(QStringLiteral("earlier.svg"));
        test::writeFileBytes(m_destination, m_earlier);
    }
    QByteArray destinationBytes() const
    {
        QFile file(m_destination);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    TimelineClip mediaClip(int n, const QString& relativePath, VelotrineProject& project)
    {
        MediaReference media;
        media.id = test::vectorFixtureId(50 + n);
        media.relativePath = relativePath;
        project.media.append(media);
        TimelineClip clip = vectorFixtureClip(n, ClipKind::image, TrackKind::images, 0, 3, n);
        clip.mediaID = media.id;
        clip.transform = vectorFixtureBox(0.5, 0.5, 0.5, 0.5);
        return clip;
    }

    QTemporaryDir m_dir;
    QString m_package;
    QString m_destination;
    const QByteArray m_earlier = QByteArray("<svg>the earlier export</svg>");
};

TEST_F(SVGExportFiles, aVideoTimelineFailsAndLeavesTheEarlierFile)
{
    VelotrineProject project = test::vectorFixtureEmptyProject();
    project.timeline.clips = { mediaClip(1, QStringLiteral("Media/take.mov"), project) };
    try {
        SVGExportService::exportSVG(project, m_package, m_destination, true, std::nullopt);
        FAIL() << "exported a timeline with video";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), "Export failed: This timeline has video \u2014 export MP4 instead of SVG.");
    }
    EXPECT_EQ(destinationBytes(), m_earlier);
}

TEST_F(SVGExportFiles, aFullDiskFailsAndLeavesTheEarlierFileByteForByte)
{
    VelotrineProject project = test::vectorFixtureProject();
    ASSERT_TRUE(test::writeVectorFixturePackage(m_package, project));
    try {
        const test::ScopedDiskFreeBytes disk(4096);
        SVGExportService::exportSVG(project, m_package, m_destination, true, std::nullopt);
        FAIL() << "wrote beyond the disk's room";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), VelotrineError::diskFull().errorDescription());
    }
    EXPECT_EQ(destinationBytes(), m_earlier);
}

TEST_F(SVGExportFiles, aCancelWritesNothing)
{
    VelotrineProject project = test::vectorFixtureProject();
    ASSERT_TRUE(test::writeVectorFixturePackage(m_package, project));
    std::stop_source stop;
    stop.request_stop();
    VectorExportControl control;
    control.stop = stop.get_token();
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.svg"));
    EXPECT_THROW(SVGExportService::exportSVG(project, m_package, fresh, true, std::nullopt, control), VelotrineError);
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "earlier.svg" });
}

TEST_F(SVGExportFiles, anImportedSVGLosesItsLiveContentAndKeepsItsDrawing)
{
    test::writeFileBytes(m_package + QStringLiteral("/Media/logo.svg"),
        "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY x \"boom\">]>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 10 10\" "
        "onload=\"alert(1)\"><script>alert(2)</script><defs><linearGradient id=\"g\"><stop offset=\"0\" "
        "stop-color=\"#123456\"/></linearGradient></defs><rect id=\"box\" width=\"10\" height=\"10\" fill=\"url(#g)\" "
        "onclick=\"alert(3)\" style=\"fill:url(http://example.invalid/p)\"/><use xlink:href=\"#box\"/><use "
        "href=\"javascript:alert(4)\"/><foreignObject><div xmlns=\"http://www.w3.org/1999/xhtml\">hi</div>"
        "</foreignObject><style>@import url(http://example.invalid/a.css); #box { opacity: 1 }</style></svg>");
    VelotrineProject project = test::vectorFixtureEmptyProject();
    project.timeline.clips = { mediaClip(1, QStringLiteral("Media/logo.svg"), project) };
    const QString text = documentOf(project, m_package);
    for (const char* banned : { "script", "alert", "onload", "onclick", "foreignObject", "example.invalid", "@import",
             "javascript", "DOCTYPE" })
        EXPECT_FALSE(text.contains(QLatin1String(banned))) << banned;
    EXPECT_TRUE(text.contains(QStringLiteral("<rect id=\"l3F2A9C01_box\" width=\"10\" height=\"10\" "
                                             "fill=\"url(#l3F2A9C01_g)\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("xlink:href=\"#l3F2A9C01_box\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("#l3F2A9C01_box { opacity: 1 }")));
    EXPECT_TRUE(text.contains(QStringLiteral("<svg x=\"-160.00\" y=\"-90.00\" width=\"320.00\" height=\"180.00\" "
                                             "viewBox=\"0 0 320.00 180.00\">")));
    const QString path = m_dir.filePath(QStringLiteral("inline.svg"));
    test::writeFileBytes(path, text.toUtf8());
    EXPECT_EQ(xmllintErrors(path), QString());
}

// Escaped, unterminated and commented spellings of @import and url() in an imported file's
// style element and style attributes: the written document names no other host.
TEST_F(SVGExportFiles, anImportedSVGsSpelledOutReferencesStayDeadInTheExport)
{
    // A loopback address: a browser opening the kept file (VELOTRINE_TEST_KEEP_SVG) would ask it.
    const QByteArray host = "http://127.0.0.1:47319";
    QByteArray file = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><style>"
                      "@im\\port \"HOST/a.css\"; @IMPORT url(HOST/b.css); /* /* */ @import 'HOST/c.css'; "
                      "rect { fill: u\\rl(HOST/d.png) } circle { fill: url('HOST/e.png</style>"
                      "<rect width=\"10\" height=\"10\" style=\"fill: u\\72l(HOST/f.png)\"/>"
                      "<rect width=\"5\" height=\"5\" style=\"fill: url('HOST/g.png\" "
                      "stroke=\"U/**/RL(HOST/h.png)\"/><circle r=\"2\" fill=\"#00f\"/></svg>";
    file.replace("HOST", host);
    test::writeFileBytes(m_package + QStringLiteral("/Media/styled.svg"), file);
    VelotrineProject project = test::vectorFixtureEmptyProject();
    project.timeline.clips = { mediaClip(1, QStringLiteral("Media/styled.svg"), project) };
    SVGExportService::exportSVG(project, m_package, m_destination, true, std::nullopt);
    const QString text = QString::fromUtf8(destinationBytes());
    EXPECT_FALSE(text.contains(QStringLiteral("127.0.0.1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("@import"), Qt::CaseInsensitive));
    EXPECT_TRUE(text.contains(QStringLiteral("<circle r=\"2\" fill=\"#00f\"/>"))) << text.toStdString();
    if (const QString keep = qEnvironmentVariable("VELOTRINE_TEST_KEEP_SVG"); !keep.isEmpty())
        QFile::copy(m_destination, keep);
}

TEST_F(SVGExportFiles, mediaOutsideThePackageOrUnreadableLeavesAnEmptyElement)
{
    QImage outside(8, 8, QImage::Format_ARGB32);
    outside.fill(Qt::red);
    ASSERT_TRUE(outside.save(m_dir.filePath(QStringLiteral("outside.png"))));
    test::writeFileBytes(m_package + QStringLiteral("/Media/broken.png"), "not a picture");
    test::writeFileBytes(m_package + QStringLiteral("/Media/broken.svg"), "<svg><unclosed></svg>");
    VelotrineProject project = test::vectorFixtureEmptyProject();
    project.timeline.clips = { mediaClip(1, QStringLiteral("../outside.png"), project),
        mediaClip(2, QStringLiteral("Media/broken.png"), project),
        mediaClip(3, QStringLiteral("Media/broken.svg"), project) };
    QStringList warnings;
    VectorExportControl control;
    control.warning = [&](const QString& warning) { warnings.append(warning); };
    const QString text
        = QString::fromUtf8(SVGExportService::documentText(project, m_package, true, std::nullopt, control));
    for (const char* id : { "l3F2A9C01", "l3F2A9C02", "l3F2A9C03" }) {
        const QString group = layerGroupOf(text, QLatin1String(id));
        ASSERT_FALSE(group.isEmpty()) << id;
        EXPECT_TRUE(group.endsWith(QStringLiteral(">\n    "))) << group.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("<image")));
    EXPECT_EQ(warnings,
        (QStringList { QStringLiteral("The image \u201Cbroken.png\u201D could not be decoded and was left out."),
            QStringLiteral("The image \u201Cbroken.svg\u201D could not be decoded and was left out.") }));
}

} // namespace
} // namespace velotrine
