#include "Core/Media/MediaPreviewKeys.h"
#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Media/ClipMediaPreviews.h"
#include "Features/Timeline/Media/ClipMediaTestPackage.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"
#include "Features/Timeline/WaveformCache.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>

namespace velotrine {
namespace {

using test::timelineClip;

// Counts the paints of a widget, numbered in one sequence with other news.
class ClipMediaPaintCounter : public QObject {
public:
    explicit ClipMediaPaintCounter(int& sequence)
        : m_sequence(sequence)
    {
    }
    int lastPaint = -1;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            lastPaint = ++m_sequence;
        return QObject::eventFilter(watched, event);
    }

private:
    int& m_sequence;
};

TEST(ClipMediaPanel, arrivingFramesAndWaveformsRedrawTheBlocks)
{
    test::ClipMediaTestPackage package;
    TestPatternOptions tone;
    tone.durationSeconds = 2;
    tone.size = QSize(160, 90);
    tone.audio = TestPatternAudio::aac;
    tone.toneAmplitude = 0.6;
    QDir().mkpath(package.path(QStringLiteral("Media/Imported")));
    writeTestPattern(package.path(QStringLiteral("Media/Imported/tone.mov")), tone);
    TestPatternOptions quiet = tone;
    quiet.toneAmplitude = 0;
    writeTestPattern(package.path(QStringLiteral("Media/Imported/quiet.mov")), quiet);

    const QUuid toneID = package.addMedia(1, QStringLiteral("Media/Imported/tone.mov")).id;
    const QUuid quietID = package.addMedia(2, QStringLiteral("Media/Imported/quiet.mov")).id;
    TimelineClip loud = timelineClip(1, TrackKind::broll, 0, 2, 0, ClipKind::broll);
    loud.mediaID = toneID;
    TimelineClip silent = timelineClip(2, TrackKind::broll, 0, 2, 1, ClipKind::broll);
    silent.mediaID = quietID;
    // Late enough not to count as the silent video's extracted sound.
    TimelineClip music = timelineClip(3, TrackKind::music, 0.5, 1.5, 0, ClipKind::music);
    music.mediaID = toneID;
    package.project.id = QUuid::createUuid();
    package.project.timeline.clips = { loud, silent, music };

    double now = 1000;
    HostClock::Override hostClock { [&now] { return now; } };
    TimelineTestSession session;
    session.setPixelsPerSecond(300);
    TimelineViewPanel panel { session };
    panel.resize(1100, 420);
    panel.show();

    int sequence = 0;
    int lastChange = -1;
    TimelinePanelModel& model = panel.model();
    QObject::connect(&model.filmstrips(), &FilmstripCache::changed, [&] { lastChange = ++sequence; });
    QObject::connect(&model.waveforms(), &WaveformCache::changed, [&] { lastChange = ++sequence; });
    ClipMediaPaintCounter paints(sequence);
    panel.laneArea()->viewport()->installEventFilter(&paints);

    panel.setInputs(package.inputs());
    auto* previews = dynamic_cast<ClipMediaPreviews*>(&model.previewSource());
    ASSERT_NE(previews, nullptr);
    auto loaded = [&] {
        previews->beginPass();
        const std::optional<ClipFilmstripFrames> frames = previews->filmstripFrames(loud);
        return frames && !frames->first.image.isNull() && !frames->last.image.isNull()
            && previews->embeddedWaveformSamples(loud) && previews->waveformSamples(music)
            && previews->waveformSamples(silent);
    };
    ASSERT_TRUE(test::waitUntil(loaded, 60000));
    // Nothing but the caches' news has happened since the push: the lanes repaint after it.
    ASSERT_GT(lastChange, 0);
    ASSERT_TRUE(test::waitUntil([&] { return paints.lastPaint > lastChange; }));

    previews->beginPass();
    EXPECT_FALSE(previews->embeddedWaveformSamples(silent)) << "a silent sound is not drawn";
    const std::optional<std::vector<float>> sound = previews->waveformSamples(music);
    ASSERT_TRUE(sound);
    EXPECT_GT(*std::max_element(sound->begin(), sound->end()), 0.5f);
}

} // namespace
} // namespace velotrine
