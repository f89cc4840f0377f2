#include "Features/Audio/InteractionSoundRenderer.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/AudioFileReader.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

using namespace velotrine;
using namespace velotrine::InteractionSoundRenderer;

namespace {

// Each test binary run shares one bank folder, so the recordings are generated once.
InteractionSoundBank& testBank()
{
    static QTemporaryDir folder;
    static InteractionSoundBank bank(folder.filePath(QStringLiteral("Sounds")));
    return bank;
}

InteractionEvent event(double time, InteractionEventKind kind, std::optional<QString> label = std::nullopt)
{
    InteractionEvent e;
    e.time = MediaTime(time);
    e.kind = kind;
    e.keyLabel = std::move(label);
    return e;
}

InteractionSoundSettings styles(ClickSoundStyle click, TypingSoundStyle typing)
{
    InteractionSoundSettings settings;
    settings.clickStyle = click;
    settings.typingStyle = typing;
    return settings;
}

TimelineClip screenClip(double start, double duration, double sourceIn, double speed = 1)
{
    TimelineClip clip;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.sourceIn = MediaTime(sourceIn);
    clip.speed = speed;
    return clip;
}

// Maps through clips at speed 1 only: enough to tell mapped from unmapped times.
InteractionSoundTimeMapping simpleMapping()
{
    InteractionSoundTimeMapping mapping;
    mapping.timelineTime = [](double source, const QList<TimelineClip>& clips) -> std::optional<double> {
        for (const TimelineClip& clip : clips) {
            if (source >= clip.sourceIn.seconds && source < clip.sourceIn.seconds + clip.duration.seconds)
                return clip.start.seconds + (source - clip.sourceIn.seconds);
        }
        return std::nullopt;
    };
    mapping.sourceTime = [](double timeline, const QList<TimelineClip>& clips) -> std::optional<double> {
        for (const TimelineClip& clip : clips) {
            if (timeline >= clip.start.seconds && timeline < clip.endSeconds())
                return clip.sourceIn.seconds + (timeline - clip.start.seconds);
        }
        return std::nullopt;
    };
    return mapping;
}

std::vector<float> readStereo(const QString& path)
{
    AudioFileReader reader(path, AudioReaderChannels::stereo);
    std::vector<float> all;
    while (true) {
        std::vector<float> chunk = reader.read(48000);
        if (chunk.empty())
            break;
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    return all;
}

struct Peak {
    double seconds = 0;
    float left = 0;
    float right = 0;
};

Peak peakBetween(const std::vector<float>& stereo, double from, double to)
{
    Peak peak;
    for (auto f = qsizetype(from * 48000); f < qsizetype(to * 48000) && 2 * f + 1 < qsizetype(stereo.size()); ++f) {
        if (std::abs(stereo[size_t(2 * f + 1)]) > std::abs(peak.right))
            peak = { double(f) / 48000, stereo[size_t(2 * f)], stereo[size_t(2 * f + 1)] };
    }
    return peak;
}

ino_t inodeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(InteractionSoundRenderer, clicks_peakAtScheduledTimes_rightLouder_doubleClickLouder)
{
    QTemporaryDir package;
    InteractionTrack track;
    track.events = { event(1.0, InteractionEventKind::click), event(2.0, InteractionEventKind::doubleClick),
        event(2.5, InteractionEventKind::drag), event(2.6, InteractionEventKind::scroll) };
    const auto path = ensureClickFile(package.path(), 3.0, track,
        styles(ClickSoundStyle::cursor, TypingSoundStyle::none), {}, {}, simpleMapping(), testBank());
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QDir(package.path()).filePath(QStringLiteral("Audio/clicks.caf")));
    const std::vector<float> stereo = readStereo(*path);
    EXPECT_EQ(qsizetype(stereo.size()) / 2, qsizetype(3.15 * 48000));

    const Peak first = peakBetween(stereo, 0.5, 1.5);
    const Peak second = peakBetween(stereo, 1.5, 2.45);
    EXPECT_NEAR(first.seconds, 0.921, 0.002);
    EXPECT_NEAR(second.seconds, 1.921, 0.002);
    EXPECT_NEAR(first.right / first.left, 1.08 / 0.92, 1e-4);
    EXPECT_NEAR(second.right / first.right, 1.12, 1e-4);
    // Drags and scrolls make no sound.
    EXPECT_EQ(peakBetween(stereo, 2.45, 3.15).right, 0.0f);
}

TEST(InteractionSoundRenderer, fingerprint_holdsStylesTenthsClipHashAndScheduleDigest)
{
    const QList<TimelineClip> clips = { screenClip(0, 10, 0), screenClip(10, 5, 12) };
    InteractionTrack track;
    track.events = { event(1.0, InteractionEventKind::click) };
    const auto settings = styles(ClickSoundStyle::cursor, TypingSoundStyle::mechanical);
    const struct {
        double duration;
        const char* tenths;
    } cases[] = { { 12.34, "123" }, { 12.35, "124" }, { 12.36, "124" } };
    for (const auto& c : cases) {
        const QString text = fingerprint(c.duration, track, settings, clips, simpleMapping());
        const QString prefix = QStringLiteral("ccursor-tmechanical-u5-d") + QLatin1String(c.tenths) + u'-'
            + QString::number(screenClipHash(clips)) + u'-';
        EXPECT_TRUE(text.startsWith(prefix)) << text.toStdString();
        EXPECT_EQ(text.mid(prefix.size()), QString::number(scheduleDigest({ { 0.92, MixKind::click } })));
    }
    // The hash is FNV-1a of the text, so it is the same in every run: no clips hash the empty text.
    EXPECT_EQ(screenClipHash({}), std::int64_t(-3750763034362895579LL));
    QList<TimelineClip> faster = clips;
    faster[1].speed = 2;
    EXPECT_NE(screenClipHash(faster), screenClipHash(clips));
    InteractionSoundSettings disabled = settings;
    disabled.clicksEnabled = false;
    EXPECT_TRUE(
        fingerprint(12.34, track, disabled, clips, simpleMapping()).startsWith(QStringLiteral("cnone-tmechanical")));
}

TEST(InteractionSoundRenderer, ensure_reusesFileWhileFingerprintHolds_andRendersAgainWhenClicksAreDeleted)
{
    QTemporaryDir package;
    InteractionTrack track;
    track.events = { event(1.0, InteractionEventKind::click),
        event(1.5, InteractionEventKind::keyActivity, QStringLiteral("a")) };
    auto settings = styles(ClickSoundStyle::soft, TypingSoundStyle::normal);
    const auto path = ensureClickFile(package.path(), 2.0, track, settings, {}, {}, simpleMapping(), testBank());
    ASSERT_TRUE(path);
    const QString fingerprintPath = QDir(package.path()).filePath(QStringLiteral("Audio/clicks.fingerprint"));
    EXPECT_EQ(readText(fingerprintPath), fingerprint(2.0, track, settings, {}, simpleMapping()));
    const ino_t rendered = inodeOf(*path);

    settings.volume = 0.9;
    EXPECT_EQ(ensureClickFile(package.path(), 2.01, track, settings, {}, {}, simpleMapping(), testBank()), path);
    EXPECT_EQ(inodeOf(*path), rendered);

    track.events.removeFirst();
    ASSERT_TRUE(ensureClickFile(package.path(), 2.0, track, settings, {}, {}, simpleMapping(), testBank()));
    EXPECT_NE(inodeOf(*path), rendered);
    EXPECT_EQ(peakBetween(readStereo(*path), 0.5, 1.3).right, 0.0f);
}

TEST(InteractionSoundRenderer, ensure_removesFingerprint_whenWritingFails)
{
    QTemporaryDir package;
    InteractionTrack track;
    track.events = { event(1.0, InteractionEventKind::click) };
    ASSERT_TRUE(ensureClickFile(package.path(), 2.0, track, styles(ClickSoundStyle::cursor, TypingSoundStyle::none), {},
        {}, simpleMapping(), testBank()));
    // A folder in the soundtrack's place makes the final rename fail.
    const QDir audio(QDir(package.path()).filePath(QStringLiteral("Audio")));
    ASSERT_TRUE(QFile::remove(audio.filePath(QStringLiteral("clicks.caf"))));
    ASSERT_TRUE(audio.mkpath(QStringLiteral("clicks.caf/occupied")));
    EXPECT_THROW(ensureClickFile(package.path(), 2.0, track, styles(ClickSoundStyle::mobile, TypingSoundStyle::none),
                     {}, {}, simpleMapping(), testBank()),
        VelotrineError);
    EXPECT_FALSE(QFile::exists(audio.filePath(QStringLiteral("clicks.fingerprint"))));
    EXPECT_EQ(audio.entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(InteractionSoundRenderer, ensure_givesNothing_forSilentStylesOrShortTimelines)
{
    InteractionTrack track;
    track.events = { event(0.01, InteractionEventKind::click), event(0.02, InteractionEventKind::keyActivity) };
    InteractionSoundSettings switchedOff = styles(ClickSoundStyle::cursor, TypingSoundStyle::normal);
    switchedOff.clicksEnabled = false;
    switchedOff.typingEnabled = false;
    const struct {
        InteractionSoundSettings settings;
        double duration;
    } cases[] = { { styles(ClickSoundStyle::none, TypingSoundStyle::none), 5 }, { switchedOff, 5 },
        { styles(ClickSoundStyle::cursor, TypingSoundStyle::normal), 0.05 } };
    for (const auto& c : cases) {
        QTemporaryDir package;
        const QDir audio(QDir(package.path()).filePath(QStringLiteral("Audio")));
        ASSERT_TRUE(audio.mkpath(QStringLiteral(".")));
        QFile stale(audio.filePath(QStringLiteral("clicks.fingerprint")));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("old");
        stale.close();
        EXPECT_FALSE(
            ensureClickFile(package.path(), c.duration, track, c.settings, {}, {}, simpleMapping(), testBank()));
        EXPECT_FALSE(stale.exists());
        EXPECT_FALSE(QFile::exists(audio.filePath(QStringLiteral("clicks.caf"))));
    }
}

// An older undo gave a returning soundtrack a free name: the file an entry names is media.
TEST(InteractionSoundRenderer, legacyTaggedFiles_areRemoved_butOnesTheMediaListNamesAndOthersKept)
{
    QTemporaryDir package;
    const QDir audio(QDir(package.path()).filePath(QStringLiteral("Audio")));
    ASSERT_TRUE(audio.mkpath(QStringLiteral(".")));
    for (const char* name : { "clicks-old.caf", "clicks-v2-soft.caf", "clicks-2.caf", "clicks-3.caf",
             "clicks-notes.txt", "myclicks-a.caf" }) {
        QFile file(audio.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QList<MediaReference> media(2);
    media[0].relativePath = QStringLiteral("Audio/clicks-2.caf");
    media[1].relativePath = QStringLiteral("Other/clicks-3.caf");
    EXPECT_FALSE(ensureClickFile(package.path(), 1.0, {}, styles(ClickSoundStyle::cursor, TypingSoundStyle::normal), {},
        media, simpleMapping(), testBank()));
    QStringList left = audio.entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left,
        QStringList(
            { QStringLiteral("clicks-2.caf"), QStringLiteral("clicks-notes.txt"), QStringLiteral("myclicks-a.caf") }));
}

TEST(InteractionSoundRenderer, schedule_keepsSoundingEventsAtMappedTimes)
{
    InteractionTrack track;
    track.events = {
        event(0.05, InteractionEventKind::keyActivity, QStringLiteral("a")), // clamps to 0
        event(1.0, InteractionEventKind::keyActivity, QStringLiteral("⌃C")), // clipboard: silent
        event(1.1, InteractionEventKind::keyActivity, QStringLiteral("⌃ V")), // clipboard: silent
        event(1.2, InteractionEventKind::keyActivity, QStringLiteral("⌃⌥C")), // with Alt: not a clipboard key
        event(1.3, InteractionEventKind::move),
        event(1.4, InteractionEventKind::dragStart),
        event(5.0, InteractionEventKind::click), // cut out of the clips
        event(12.5, InteractionEventKind::doubleClick),
    };
    const QList<TimelineClip> clips = { screenClip(0, 4, 0), screenClip(4, 3, 11) };
    const auto sounds
        = schedule(track, styles(ClickSoundStyle::cursor, TypingSoundStyle::normal), clips, simpleMapping());
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], (ScheduledSound { 0, MixKind::typing }));
    EXPECT_EQ(sounds[1].mix, MixKind::typing);
    EXPECT_NEAR(sounds[1].time, 1.12, 1e-9);
    EXPECT_EQ(sounds[2].mix, MixKind::doubleClick);
    EXPECT_NEAR(sounds[2].time, 4 + 1.5 - 0.08, 1e-9);
}

TEST(InteractionSoundRenderer, mix_isIdenticalForEveryChunkSize_clampsAndRotatesSlices)
{
    const InteractionSoundBank::Buffer click(300, 0.7f);
    const std::vector<InteractionSoundBank::Buffer> slices = { InteractionSoundBank::Buffer(50, 0.1f),
        InteractionSoundBank::Buffer(50, 0.2f), InteractionSoundBank::Buffer(50, 0.3f) };
    std::vector<ScheduledSound> sounds;
    for (int i = 0; i < 4; ++i)
        sounds.push_back({ (1000 + 200 * i) / 48000.0, MixKind::typing });
    // Loud overlapping clicks clip; the last one starts within the final frames.
    sounds.push_back({ 100 / 48000.0, MixKind::click });
    sounds.push_back({ 150 / 48000.0, MixKind::doubleClick });
    sounds.push_back({ 160 / 48000.0, MixKind::click });
    sounds.push_back({ 1990 / 48000.0, MixKind::click });
    sounds.push_back({ 3000 / 48000.0, MixKind::click }); // past the end
    const qint64 frames = 2000;
    const auto render = [&](qint64 chunk) {
        std::vector<float> out;
        mixChunks(sounds, click, slices, frames, chunk,
            [&](const float* data, qint64 count) { out.insert(out.end(), data, data + 2 * count); });
        return out;
    };
    const std::vector<float> whole = render(frames);
    ASSERT_EQ(whole.size(), size_t(2 * frames));
    for (const qint64 chunk : { qint64(1), qint64(7), qint64(128), qint64(1999) })
        EXPECT_EQ(render(chunk), whole) << chunk;
    for (const float value : whole)
        EXPECT_LE(std::abs(value), 1.0f);
    EXPECT_EQ(whole[2 * 200 + 1], 1.0f);
    // Typing uses slices 0, 1, 2, then 0 again.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(whole[size_t(2 * (1010 + 200 * i))], (0.1f * float(i % 3 + 1)) * 0.96f) << i;
    EXPECT_FLOAT_EQ(whole[2 * 1999 + 1], 0.7f * 1.08f);
}

TEST(InteractionSoundRenderer, snapClicks_movesClicksOntoSystemAudioTransients)
{
    QTemporaryDir package;
    ASSERT_TRUE(QDir(package.path()).mkpath(QStringLiteral("Audio")));
    TestPatternOptions options;
    options.hasVideo = false;
    options.durationSeconds = 3;
    options.audio = TestPatternAudio::aac;
    options.toneHz = 1000;
    options.toneAmplitude = 0.8;
    options.toneEnvelope = [](double t) { return (t >= 1.5 && t < 1.51) || (t >= 2.5 && t < 2.51) ? 1.0 : 0.0; };
    writeTestPattern(QDir(package.path()).filePath(QStringLiteral("Audio/system.m4a")), options);

    const std::vector<ScheduledSound> sounds = { { 1.46, MixKind::click }, { 1.52, MixKind::doubleClick },
        { 2.47, MixKind::typing }, { 2.47, MixKind::click } };
    const auto snapped = snapClicks(sounds, package.path(), {}, simpleMapping());
    ASSERT_EQ(snapped.size(), sounds.size());
    EXPECT_NEAR(snapped[0].time, 1.5, 0.025);
    EXPECT_EQ(snapped[1], sounds[1]); // the same transient is taken once
    EXPECT_EQ(snapped[2], sounds[2]); // typing never moves
    EXPECT_NEAR(snapped[3].time, 2.5, 0.025);
    EXPECT_EQ(snapClicks(sounds, QString(), {}, simpleMapping()), sounds);
}

TEST(InteractionSoundBank, generatedRecordings_giveAlignedClicksAndSingleStrikes)
{
    InteractionSoundBank& bank = testBank();
    const auto click = bank.oneShot(InteractionSoundAsset::cursorClick, 48000);
    ASSERT_TRUE(click);
    const auto loudest
        = std::max_element(click->begin(), click->end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_EQ(loudest - click->begin(), 48);
    EXPECT_LE(click->size(), size_t(0.45 * 48000) + 48);
    EXPECT_TRUE(QFile::exists(QDir(bank.soundsFolder()).filePath(QStringLiteral("cursor_click.wav"))));

    const auto slices = bank.keySlices(InteractionSoundAsset::mechanicalTyping, 48000);
    EXPECT_EQ(slices.size(), 8u);
    for (const auto& slice : slices)
        EXPECT_EQ(slice.size(), 4128u); // 86 ms
    EXPECT_FALSE(bank.oneShot(InteractionSoundAsset::cursorClick, 44100));
}
