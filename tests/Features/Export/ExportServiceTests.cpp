#include "Core/Export/ExportTimeRange.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Export/ExportCompositionSource.h"
#include "Features/Export/ExportDeliveryOptimizer.h"
#include "Features/Export/ExportService.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/MovieWriter.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace velotrine {
namespace {

TimelineClip clipOn(TrackKind track, ClipKind kind, double start, double duration, std::optional<QUuid> media = {})
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.mediaID = media;
    return clip;
}

// The names of a movie file's top-level boxes, in file order.
QList<QByteArray> topLevelAtoms(const QString& path)
{
    QList<QByteArray> names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return names;
    qint64 at = 0;
    while (at + 8 <= file.size() && file.seek(at)) {
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        quint64 size = qFromBigEndian<quint32>(header.constData());
        if (size == 1 && header.size() == 16)
            size = qFromBigEndian<quint64>(header.constData() + 8);
        else if (size == 0)
            size = quint64(file.size() - at);
        names.append(header.mid(4, 4));
        if (size < 8)
            break;
        at += qint64(size);
    }
    return names;
}

// A package with a 3 s 640×360 recording of coded frames, its 1 kHz system audio and one
// screen clip over the recording, on a plain 1920×1080 canvas.
class ExportServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : { "Media", "Audio", "Cache", "Proxies", "Thumbnails" })
            QDir(m_dir.path()).mkpath(folder);
        TestPatternOptions video;
        video.durationSeconds = 3;
        video.size = QSize(640, 360);
        writeTestPattern(path("Media/screen.mov"), video);
        TestPatternOptions tone;
        tone.hasVideo = false;
        tone.durationSeconds = 3;
        tone.audio = TestPatternAudio::aac;
        tone.toneHz = 1000;
        writeTestPattern(path("Audio/system.m4a"), tone);

        MediaReference screen;
        screen.id = QUuid::createUuid();
        screen.relativePath = QStringLiteral("Media/screen.mov");
        screen.width = 640;
        screen.height = 360;
        screen.duration = MediaTime(3);
        m_project.media = { screen };
        m_project.canvas = CanvasSettings::rawDefault();
        m_project.canvas.width = 1920;
        m_project.canvas.height = 1080;
        TimelineClip clip = clipOn(TrackKind::screen, ClipKind::screenVideo, 0, 3, screen.id);
        clip.transform.maskShape = LayerTransform::MaskShape::rectangle;
        m_project.timeline.clips = { clip };
    }

    QString path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

    struct Outcome {
        std::optional<VelotrineError> failure;
        std::vector<ExportPhase> phases;
        std::vector<double> progress;
        double finalProgress = 0;
        ExportPhase finalPhase = ExportPhase::preparing;
        std::optional<QString> lastError;
        // The first picture of the output the sheet got, and how many phases it had seen then.
        QImage firstPreview;
        std::size_t phasesBeforeFirstPreview = 0;
    };

    Outcome exportWith(const ExportSettings& settings, const QString& destination,
        ExportService::AudioOptions audio = {}, const std::function<void(ExportService&)>& during = {})
    {
        ExportService service;
        Outcome outcome;
        QObject::connect(&service, &ExportService::phaseChanged, [&](ExportPhase phase) {
            outcome.phases.push_back(phase);
            if (phase == ExportPhase::rendering) {
                EXPECT_EQ(service.statusText(), QStringLiteral("Rendering video\u2026"));
            }
        });
        QObject::connect(&service, &ExportService::previewFrameChanged, [&] {
            if (!outcome.firstPreview.isNull() || service.previewFrame().isNull())
                return;
            outcome.firstPreview = service.previewFrame();
            outcome.phasesBeforeFirstPreview = outcome.phases.size();
        });
        QObject::connect(&service, &ExportService::progressChanged, [&](double p) {
            outcome.progress.push_back(p);
            if (during)
                during(service);
        });
        ExportRunRequest request;
        request.project = m_project;
        request.packageURL = m_dir.path();
        request.destination = destination;
        request.settings = settings;
        request.audio = audio;
        request.stillFrameTimeSeconds = m_stillSeconds;
        service.startExport(request);
        service.waitForFinished();
        outcome.failure = service.lastFailure();
        outcome.finalProgress = service.progress();
        outcome.finalPhase = service.phase();
        outcome.lastError = service.lastError();
        EXPECT_FALSE(service.isExporting());
        return outcome;
    }

    QTemporaryDir m_dir;
    VelotrineProject m_project;
    double m_stillSeconds = 0;
};

double rmsOf(const QString& file)
{
    AudioFileReader reader(file, AudioReaderChannels::mono);
    std::vector<float> samples = reader.read(48000 * 10);
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST_F(ExportServiceTest, aRecordingExportsAsMp4WithItsSoundFramesPhasesAndProgress)
{
    ExportSettings settings;
    settings.container = ExportSettings::Container::mp4;
    settings.quality = ExportSettings::QualityProfile::balanced;
    settings.width = 1920;
    settings.height = 1080;
    const QString out = path("Export.mp4");
    const Outcome outcome = exportWith(settings, out);
    ASSERT_FALSE(outcome.failure) << qPrintable(outcome.failure->errorDescription());

    const MediaAsset movie = FFmpegMediaProbe().probe(out);
    const MediaTrack* video = movie.firstTrack(MediaTrackKind::video);
    const MediaTrack* audio = movie.firstTrack(MediaTrackKind::audio);
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->codecName, "h264");
    EXPECT_EQ(video->naturalSize, QSize(1920, 1080));
    EXPECT_EQ(audio->codecName, "aac");
    EXPECT_GT(rmsOf(out), 0.1);
    VideoFrameDecoder decoder(out);
    const auto frame = decoder.frameAt(45 / 30.0 + 0.001, FrameSelection::atOrBefore);
    ASSERT_TRUE(frame);
    EXPECT_EQ(testPatternFrameIndex(frame->image), 45);

    const std::vector<ExportPhase> phases { ExportPhase::preparing, ExportPhase::mixingAudio, ExportPhase::rendering,
        ExportPhase::finishing, ExportPhase::idle };
    EXPECT_EQ(outcome.phases, phases);
    ASSERT_GE(outcome.progress.size(), 9u);
    const std::vector<double> milestones { 0.02, 0.06, 0.12, 0.18, 0.22, 0.26, 0.28, 0.29 };
    for (size_t i = 0; i < milestones.size(); ++i)
        EXPECT_DOUBLE_EQ(outcome.progress[i], milestones[i]) << i;
    EXPECT_TRUE(std::is_sorted(outcome.progress.begin(), outcome.progress.end()));
    EXPECT_DOUBLE_EQ(outcome.progress.back(), 1.0);
    EXPECT_GT(outcome.progress.size(), milestones.size() + 5); // the writer's steps in between
    EXPECT_EQ(outcome.finalPhase, ExportPhase::idle);
}

TEST_F(ExportServiceTest, anExportOfAnySizeLeavesTheEditorsPictureCachesAsTheyAre)
{
    // The editor's canvas holds a full-size background picture; an export smaller or larger
    // than its budget keeps its own pictures apart, so neither while it runs nor afterwards
    // does the canvas lose that picture or see its caches resized.
    m_project.timeline.clips[0].duration = MediaTime(1);
    ExportFrameRenderer::clearFrameCaches();
    QImage wallpaper(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    wallpaper.fill(QColor(20, 90, 160));
    const QString key = QStringLiteral("bgimg:editor-wallpaper");
    ExportFrameRenderer::backgroundFrameCache().insert(key, wallpaper, ExportFrameRenderer::imageCost(wallpaper));
    ASSERT_TRUE(ExportFrameRenderer::backgroundFrameCache().get(key));
    const std::size_t backgroundBudget = ExportFrameRenderer::backgroundFrameCache().maxCost();
    const std::size_t videoBudget = ExportFrameRenderer::videoOverlayFrameCache().maxCost();
    // Frames are drawn at least at the canvas's size: the small export has a small canvas.
    struct Case {
        QSize canvas;
        QSize size;
        ExportSettings::QualityProfile quality;
    };
    for (const Case& c : { Case { QSize(320, 180), QSize(320, 180), ExportSettings::QualityProfile::balanced },
             Case { QSize(1920, 1080), QSize(2560, 1440), ExportSettings::QualityProfile::high } }) {
        const QSize size = c.size;
        SCOPED_TRACE(size.width());
        m_project.canvas.width = c.canvas.width();
        m_project.canvas.height = c.canvas.height();
        ExportSettings settings;
        settings.container = ExportSettings::Container::mp4;
        settings.quality = c.quality;
        settings.width = size.width();
        settings.height = size.height();
        int resized = 0;
        int lost = 0;
        const Outcome outcome
            = exportWith(settings, path(QStringLiteral("Sized-%1.mp4").arg(size.width())), {}, [&](ExportService&) {
                  resized += ExportFrameRenderer::backgroundFrameCache().maxCost() != backgroundBudget
                      || ExportFrameRenderer::videoOverlayFrameCache().maxCost() != videoBudget;
                  lost += !ExportFrameRenderer::backgroundFrameCache().get(key);
              });
        ASSERT_FALSE(outcome.failure) << qPrintable(outcome.failure->errorDescription());
        EXPECT_EQ(resized, 0) << "while the export ran";
        EXPECT_EQ(lost, 0) << "while the export ran";
        EXPECT_EQ(ExportFrameRenderer::backgroundFrameCache().maxCost(), backgroundBudget);
        EXPECT_TRUE(ExportFrameRenderer::backgroundFrameCache().get(key)) << "the canvas's picture stays";
    }
    ExportFrameRenderer::clearFrameCaches();
}

TEST_F(ExportServiceTest, aHalfTurnedAndASquareQuarterTurnedRecordingExportUpright)
{
    // Our decoders give upright frames, so the export must not turn them a second time: the
    // pattern read back through the display turn is the source frame, read plainly it is not.
    struct Case {
        int degrees;
        QSize natural;
    };
    const Case cases[] = { { 180, QSize(640, 360) }, { 90, QSize(360, 360) } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        TestPatternOptions video;
        video.durationSeconds = 2;
        video.size = c.natural;
        video.rotationDegrees = c.degrees;
        writeTestPattern(path("Media/screen.mov"), video);
        m_project.media[0].width = c.natural.width();
        m_project.media[0].height = c.natural.height();
        m_project.media[0].duration = MediaTime(2);
        m_project.canvas.width = c.natural.width();
        m_project.canvas.height = c.natural.height();
        m_project.timeline.clips[0].duration = MediaTime(2);
        ExportSettings settings;
        settings.container = ExportSettings::Container::mp4;
        settings.width = c.natural.width();
        settings.height = c.natural.height();
        const QString out = path(QStringLiteral("turned-%1.mp4").arg(c.degrees));
        const Outcome outcome = exportWith(settings, out);
        ASSERT_FALSE(outcome.failure) << qPrintable(outcome.failure->errorDescription());

        VideoFrameDecoder decoder(out);
        EXPECT_TRUE(decoder.preferredTransform().isIdentity());
        const auto frame = decoder.frameAt(30 / 30.0 + 0.001, FrameSelection::atOrBefore);
        ASSERT_TRUE(frame);
        EXPECT_EQ(testPatternFrameIndex(frame->image, c.degrees), 30);
        EXPECT_NE(testPatternFrameIndex(frame->image), 30);
    }
}

TEST_F(ExportServiceTest, aSystemAudioLinkOutOfThePackageIsNotReadAndTheExportHasNoSuchSound)
{
    // The tone lives outside the package; the package's fixed name only links to it.
    QTemporaryDir outside;
    const QString elsewhere = QDir(outside.path()).filePath(QStringLiteral("tone.m4a"));
    ASSERT_TRUE(QFile::rename(path("Audio/system.m4a"), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, path("Audio/system.m4a")));
    ExportSettings settings;
    settings.container = ExportSettings::Container::mp4;
    settings.width = 640;
    settings.height = 360;
    const QString out = path("Export.mp4");
    const Outcome outcome = exportWith(settings, out);
    ASSERT_FALSE(outcome.failure) << qPrintable(outcome.failure->errorDescription());
    const MediaAsset movie = FFmpegMediaProbe().probe(out);
    ASSERT_TRUE(movie.firstTrack(MediaTrackKind::video));
    if (movie.firstTrack(MediaTrackKind::audio)) {
        EXPECT_LT(rmsOf(out), 0.01);
    }
}

TEST_F(ExportServiceTest, theWebCopyIsSmallerAt1280By720WithTheFullDuration)
{
    // Noise, which no encoder squeezes below its bit rate, so the sizes say what the rates do.
    QFile::remove(path("Media/screen.mov"));
    {
        MovieWriterSettings writer;
        VideoEncoderSettings video;
        video.width = 640;
        video.height = 360;
        video.bitRate = 8'000'000;
        writer.video = video;
        MovieWriter noise(path("Media/screen.mov"), writer);
        QImage frame(640, 360, QImage::Format_ARGB32_Premultiplied);
        quint32 seed = 1;
        for (int n = 0; n < 90; ++n) {
            for (int y = 0; y < 360; ++y) {
                auto* row = reinterpret_cast<quint32*>(frame.scanLine(y));
                for (int x = 0; x < 640; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    row[x] = 0xff000000u | (seed >> 8);
                }
            }
            noise.writeVideo(frame, n / 30.0);
        }
        noise.finish();
    }
    ExportSettings settings;
    settings.quality = ExportSettings::QualityProfile::balanced;
    const QString out = path("X.mp4");
    ASSERT_FALSE(exportWith(settings, out).failure);
    ExportService service;
    std::vector<double> progress;
    QObject::connect(&service, &ExportService::progressChanged, [&](double p) { progress.push_back(p); });
    service.startOptimizeDelivery(out, path("X-web.mp4"));
    EXPECT_EQ(service.phase(), ExportPhase::optimizing);
    EXPECT_EQ(service.statusText(), QStringLiteral("Creating web-optimized copy\u2026"));
    service.waitForFinished();
    ASSERT_FALSE(service.lastFailure()) << qPrintable(service.lastFailure()->errorDescription());
    ASSERT_TRUE(service.lastDelivery());
    EXPECT_LT(service.lastDelivery()->optimizedBytes, service.lastDelivery()->originalBytes);
    const MediaAsset copy = FFmpegMediaProbe().probe(path("X-web.mp4"));
    const MediaTrack* video = copy.firstTrack(MediaTrackKind::video);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->naturalSize, QSize(1280, 720));
    EXPECT_NEAR(video->durationSeconds, 3.0, 0.05);
    // The browsers of a Linux desktop play it: H.264, its index before its data.
    EXPECT_EQ(video->codecName, QStringLiteral("h264"));
    const QList<QByteArray> atoms = topLevelAtoms(path("X-web.mp4"));
    ASSERT_TRUE(atoms.contains("moov") && atoms.contains("mdat"));
    EXPECT_LT(atoms.indexOf("moov"), atoms.indexOf("mdat"));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(service.progress(), 1.0);
    EXPECT_EQ(service.phase(), ExportPhase::idle);
}

TEST_F(ExportServiceTest, aFailedOrCancelledWebCopyLeavesTheEarlierOneIntact)
{
    ExportSettings settings;
    settings.quality = ExportSettings::QualityProfile::balanced;
    const QString out = path("X.mp4");
    ASSERT_FALSE(exportWith(settings, out).failure);
    const QString web = path("X-web.mp4");
    const auto writeEarlier = [&] {
        QFile earlier(web);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
        earlier.write("earlier copy");
    };
    const auto earlierIsIntact = [&] {
        QFile earlier(web);
        return earlier.open(QIODevice::ReadOnly) && earlier.readAll() == "earlier copy";
    };
    QFile notMovie(path("note.txt"));
    ASSERT_TRUE(notMovie.open(QIODevice::WriteOnly));
    notMovie.write("not a movie");
    notMovie.close();
    const auto files = [&] {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    const QStringList expected { "X-web.mp4", "X.mp4", "note.txt" };

    struct Case {
        const char* what;
        QString source;
        bool cancel;
        VelotrineError::Kind kind;
    };
    const Case cases[] = {
        { "cancelled", out, true, VelotrineError::Kind::cancelled },
        { "unreadable source", path("note.txt"), false, VelotrineError::Kind::exportFailed },
    };
    for (const Case& c : cases) {
        writeEarlier();
        std::stop_source stop;
        if (c.cancel)
            stop.request_stop();
        try {
            ExportDeliveryOptimizer::transcode(c.source, web, {}, stop.get_token());
            ADD_FAILURE() << c.what << ": no error";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.what;
        }
        EXPECT_TRUE(earlierIsIntact()) << c.what;
        EXPECT_EQ(files(), expected) << c.what;
    }

    // A cancel while the copy is being encoded.
    writeEarlier();
    std::stop_source stop;
    const auto cancelPartWay = [&](double p) {
        if (p > 0.1)
            stop.request_stop();
    };
    EXPECT_THROW(ExportDeliveryOptimizer::transcode(out, web, cancelPartWay, stop.get_token()), VelotrineError);
    EXPECT_TRUE(earlierIsIntact());
    EXPECT_EQ(files(), expected);

    // A complete copy replaces it.
    ExportDeliveryOptimizer::transcode(out, web, {}, {});
    EXPECT_FALSE(earlierIsIntact());
    EXPECT_GT(FFmpegMediaProbe().probe(web).durationSeconds, 2.9);
}

TEST_F(ExportServiceTest, animationsOver15SecondsFailAtOnceAndTheEncodedRangeIsCheckedToo)
{
    // No recording: the export composes on a small canvas plate.
    m_project.media.clear();
    m_project.canvas.width = 96;
    m_project.canvas.height = 64;
    m_project.timeline.clips = { clipOn(TrackKind::music, ClipKind::music, 0, 20) };
    ExportSettings settings;
    settings.container = ExportSettings::Container::gif;
    settings.width = 0;
    settings.height = 0;
    settings.frameRate = 5;

    settings.exportRange = MediaRange { MediaTime(0), MediaTime(15.01) };
    const Outcome tooLong = exportWith(settings, path("long.gif"));
    ASSERT_TRUE(tooLong.failure);
    EXPECT_EQ(tooLong.failure->payload(), ExportDurationPolicy::animationLimitMessage());
    EXPECT_DOUBLE_EQ(tooLong.finalProgress, 0.02);
    EXPECT_EQ(tooLong.finalPhase, ExportPhase::idle);
    EXPECT_FALSE(QFile::exists(path("long.gif")));

    settings.exportRange = MediaRange { MediaTime(0), MediaTime(15.0) };
    const Outcome fits = exportWith(settings, path("fits.gif"));
    ASSERT_FALSE(fits.failure) << qPrintable(fits.failure->errorDescription());
    EXPECT_TRUE(QFile::exists(path("fits.gif")));
    // A GIF mixes no audio.
    EXPECT_EQ(std::count(fits.phases.begin(), fits.phases.end(), ExportPhase::mixingAudio), 0);

    // A tiny range exports its own 0.05 s, not the whole (too long) timeline.
    settings.exportRange = MediaRange { MediaTime(2), MediaTime(2.01) };
    EXPECT_FALSE(exportWith(settings, path("tiny.gif")).failure);

    // A 10 s timeline over a 16 s recording without screen clips: the run measures 10 s, but
    // the composition lays the whole recording, and that is what would be encoded.
    TestPatternOptions recording;
    recording.durationSeconds = 16;
    recording.size = QSize(96, 64);
    QFile::remove(path("Media/screen.mov"));
    writeTestPattern(path("Media/screen.mov"), recording);
    MediaReference screen;
    screen.id = QUuid::createUuid();
    screen.relativePath = QStringLiteral("Media/screen.mov");
    m_project.media = { screen };
    m_project.timeline.clips = { clipOn(TrackKind::music, ClipKind::music, 0, 10) };
    settings.exportRange.reset();
    const Outcome composedLonger = exportWith(settings, path("composed.gif"));
    ASSERT_TRUE(composedLonger.failure);
    EXPECT_EQ(composedLonger.failure->payload(), ExportDurationPolicy::animationLimitMessage());
    EXPECT_FALSE(QFile::exists(path("composed.gif")));
}

TEST_F(ExportServiceTest, aProjectWithoutRecordingIsDrawnOnAPlateOfTheCanvasColour)
{
    m_project.media.clear();
    m_project.canvas.width = 320;
    m_project.canvas.height = 180;
    m_project.canvas.backgroundColorHex = QStringLiteral("#336699");
    m_project.timeline.clips = { clipOn(TrackKind::music, ClipKind::music, 0, 1) };
    ExportSettings settings;
    settings.width = 0;
    settings.height = 0;
    const QString out = path("plate.mp4");
    const Outcome outcome = exportWith(settings, out);
    ASSERT_FALSE(outcome.failure) << qPrintable(outcome.failure->errorDescription());
    EXPECT_TRUE(QFile::exists(ExportCompositionSource::canvasPlatePath(m_dir.path())));
    VideoFrameDecoder decoder(out);
    const auto frame = decoder.frameAt(0.5);
    ASSERT_TRUE(frame);
    const QRgb centre = frame->image.pixel(160, 90);
    EXPECT_NEAR(qRed(centre), 0x33, 6);
    EXPECT_NEAR(qGreen(centre), 0x66, 6);
    EXPECT_NEAR(qBlue(centre), 0x99, 6);
}

// Peak signal to noise ratio of two pictures of one size over their colour channels, in dB.
double psnrOf(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    if (left.size() != right.size())
        return 0;
    double squares = 0;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            for (const int shift : { 0, 8, 16 }) {
                const double d = double((l[x] >> shift) & 0xff) - double((r[x] >> shift) & 0xff);
                squares += d * d;
            }
        }
    }
    const double mean = squares / (3.0 * left.width() * left.height());
    return mean <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

TEST_F(ExportServiceTest, theMovieHoldsEveryFrameOnTimeAndItsFrameAtTwoSecondsIsTheStillOfThatTime)
{
    // The framed canvas: a background, a rounded plate with its shadow, so every stage of
    // the movie road shows in the comparison.
    m_project.canvas = CanvasSettings::polishedDefault();
    m_project.canvas.width = 1920;
    m_project.canvas.height = 1080;
    ExportSettings movie;
    movie.container = ExportSettings::Container::mp4;
    movie.quality = ExportSettings::QualityProfile::balanced;
    movie.width = 1920;
    movie.height = 1080;
    const Outcome exported = exportWith(movie, path("Export.mp4"));
    ASSERT_FALSE(exported.failure) << qPrintable(exported.failure->errorDescription());
    ExportSettings still = movie;
    still.container = ExportSettings::Container::png;
    still.codec = ExportSettings::Codec::h264;
    m_stillSeconds = 2.0;
    const Outcome stilled = exportWith(still, path("Still.png"));
    ASSERT_FALSE(stilled.failure) << qPrintable(stilled.failure->errorDescription());

    VideoFrameDecoder decoder(path("Export.mp4"));
    int frames = 0;
    QImage atTwo;
    while (const auto frame = decoder.nextFrame()) {
        EXPECT_NEAR(frame->seconds, frames / 30.0, 0.001) << frames;
        if (frames == 60)
            atTwo = frame->image;
        ++frames;
    }
    EXPECT_EQ(frames, 90);
    ASSERT_FALSE(atTwo.isNull());
    const QImage reference(path("Still.png"));
    ASSERT_EQ(reference.size(), QSize(1920, 1080));
    // x264 at the balanced rate keeps this picture above 38 dB; a shifted, scaled or
    // recoloured frame falls far below.
    EXPECT_GT(psnrOf(atTwo, reference), 38.0);
}

// Each road passes its own phases, and every run seeds the sheet's picture of the output
// while it prepares, the documents too: the sheet never shows a bare spinner.
TEST_F(ExportServiceTest, everyContainerPassesItsRoadsPhasesWithAPreviewSeedFirst)
{
    // A red square over the recording on a small canvas; the SVG and Lottie writers refuse
    // video, so theirs is the square alone (Final Cut XML needs the recording).
    m_project.canvas.width = 160;
    m_project.canvas.height = 90;
    TimelineClip square = test::solidShapeClip(ShapeClipStyle::Kind::rectangle, QStringLiteral("#FF0000"), 0.5);
    square.duration = MediaTime(3);
    m_project.timeline.clips.append(square);
    const VelotrineProject recorded = m_project;
    VelotrineProject drawnOnly = m_project;
    drawnOnly.media.clear();
    drawnOnly.timeline.clips = { square };
    using Container = ExportSettings::Container;
    using Phase = ExportPhase;
    struct Row {
        Container container;
        const char* file;
        bool recording;
        std::vector<Phase> phases;
    };
    const Row rows[] = {
        { Container::mp4, "out.mp4", true,
            { Phase::preparing, Phase::mixingAudio, Phase::rendering, Phase::finishing, Phase::idle } },
        { Container::png, "out.png", true, { Phase::preparing, Phase::rendering, Phase::idle } },
        { Container::gif, "out.gif", true, { Phase::preparing, Phase::rendering, Phase::finishing, Phase::idle } },
        { Container::fcpxml, "out.fcpxml", true, { Phase::preparing, Phase::finishing, Phase::idle } },
        { Container::svg, "out.svg", false, { Phase::preparing, Phase::finishing, Phase::idle } },
        { Container::lottie, "out.json", false, { Phase::preparing, Phase::finishing, Phase::idle } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        m_project = row.recording ? recorded : drawnOnly;
        ExportSettings settings;
        settings.container = row.container;
        settings.width = 0;
        settings.height = 0;
        settings.frameRate = 10;
        const Outcome outcome = exportWith(settings, path(QString::fromLatin1(row.file)));
        ASSERT_FALSE(outcome.failure) << qPrintable(outcome.failure->errorDescription());
        EXPECT_TRUE(QFile::exists(path(QString::fromLatin1(row.file))));
        EXPECT_EQ(outcome.phases, row.phases);
        ASSERT_FALSE(outcome.firstPreview.isNull()) << "no seed";
        EXPECT_EQ(outcome.phasesBeforeFirstPreview, 1u) << "the seed comes while preparing";
        const QColor centre
            = outcome.firstPreview.pixelColor(outcome.firstPreview.width() / 2, outcome.firstPreview.height() / 2);
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 60);
        EXPECT_DOUBLE_EQ(outcome.finalProgress, 1.0);
    }
}

TEST_F(ExportServiceTest, failuresAndCancelsKeepThePreviousFile)
{
    const QString out = path("Export.mp4");
    {
        QFile previous(out);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous export");
    }
    // A recording without a picture, and no proxy to make: the export fails before the
    // destination is touched.
    QFile::remove(path("Media/screen.mov"));
    QFile::copy(path("Audio/system.m4a"), path("Media/screen.mov"));
    ExportSettings settings;
    const Outcome noVideo = exportWith(settings, out);
    ASSERT_TRUE(noVideo.failure);
    EXPECT_TRUE(noVideo.failure->payload().startsWith(
        QStringLiteral("The screen recording \u201Cscreen.mov\u201D could not be decoded: ")))
        << qPrintable(noVideo.failure->payload());
    EXPECT_DOUBLE_EQ(noVideo.finalProgress, 0.02);
    try {
        ExportCompositionSource::compose(
            m_project, m_dir.path(), path("Media/screen.mov"), settings, FFmpegMediaProbe());
        ADD_FAILURE() << "a source without video must fail";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.payload(), "No video track");
    }

    // A cancel while rendering.
    TestPatternOptions video;
    video.durationSeconds = 3;
    video.size = QSize(640, 360);
    QFile::remove(path("Media/screen.mov"));
    writeTestPattern(path("Media/screen.mov"), video);
    const Outcome cancelled = exportWith(settings, out, {}, [](ExportService& service) {
        if (service.progress() > 0.4)
            service.cancel();
    });
    ASSERT_TRUE(cancelled.failure);
    EXPECT_EQ(cancelled.failure->kind(), VelotrineError::Kind::cancelled);
    EXPECT_EQ(cancelled.finalPhase, ExportPhase::idle);
    EXPECT_FALSE(cancelled.lastError);
    QFile previous(out);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), "previous export");
}

TEST(ExportServiceStatus, statusTextsNameEachPhase)
{
    using Phase = ExportPhase;
    EXPECT_EQ(ExportService::statusText(Phase::idle, false), "");
    EXPECT_EQ(ExportService::statusText(Phase::preparing, false), QStringLiteral("Preparing timeline\u2026"));
    EXPECT_EQ(ExportService::statusText(Phase::mixingAudio, false), QStringLiteral("Mixing audio\u2026"));
    EXPECT_EQ(ExportService::statusText(Phase::rendering, true), QStringLiteral("Rendering still frame\u2026"));
    EXPECT_EQ(ExportService::statusText(Phase::rendering, false), QStringLiteral("Rendering video\u2026"));
    EXPECT_EQ(ExportService::statusText(Phase::finishing, false), QStringLiteral("Finishing up\u2026"));
}

} // namespace
} // namespace velotrine
