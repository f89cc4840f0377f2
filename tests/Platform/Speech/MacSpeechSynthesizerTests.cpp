#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Speech/FakeSpeechWorker.h"
#include "Platform/Speech/MacSpeechSynthesizer.h"
#include "Support/ChildProcesses.h"
#include "Support/ExecutableFile.h"
#include "Support/FolderEntries.h"
#include "Support/FutureWait.h"
#include "Support/HostilePackage.h"
#include "Support/TestSupport.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stop_token>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

SystemVoice voiceWithLanguage(const QString& code)
{
    SystemVoice voice;
    voice.id = "test/" + code;
    voice.name = code;
    voice.languageCode = code;
    voice.languageTitle = SystemVoice::titleForLanguageTag(code);
    return voice;
}

TEST(SystemVoice, languageMatch_followsTheTagRules)
{
    const struct {
        const char* stored;
        const char* voice;
        bool matches;
    } cases[] = {
        { "fil", "fi", false },
        { "fil_PH", "fil", true },
        { "tl", "fil", true },
        { "fil", "tl", true },
        { "en_US", "en-gb", true },
        { "en-US", "en-us", true },
        { "en", "eu", false },
        { "en", "en-gb-scotland", true },
        { "de_DE", "en-us", false },
        { "", "eu", true },
        { "auto", "eu", true },
        { "AUTO", "fi", true },
    };
    for (const auto& test : cases)
        EXPECT_EQ(voiceWithLanguage(test.voice).matchesTranscriptLanguage(test.stored), test.matches)
            << test.stored << " / " << test.voice;
}

TEST(SystemVoice, pickerLabels_andLanguageTitles)
{
    SystemVoice voice = voiceWithLanguage("en-gb");
    voice.name = "Flite awb";
    EXPECT_EQ(voice.languageTitle, "English (United Kingdom)");
    EXPECT_EQ(voice.pickerLabel(), QStringLiteral("Flite awb \u00b7 English (United Kingdom)"));
    voice.qualityRank = 2;
    voice.qualityLabel = "Enhanced";
    EXPECT_EQ(voice.pickerLabel(), QStringLiteral("Flite awb \u00b7 English (United Kingdom) \u00b7 Enhanced"));
    EXPECT_EQ(SystemVoice::titleForLanguageTag("eu"), "Basque");
    EXPECT_EQ(SystemVoice::titleForLanguageTag("art-lojban"), "art-lojban");
}

TEST(MacSpeechSynthesizer, listsEveryVoice_asStandard_sortedByLanguageTitle)
{
    const QList<SystemVoice> voices = MacSpeechSynthesizer::availableVoices();
    ASSERT_GT(voices.size(), 20) << "flite's and espeak-ng's voices";
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QSet<QString> ids;
    for (qsizetype index = 0; index < voices.size(); ++index) {
        const SystemVoice& voice = voices[index];
        EXPECT_EQ(voice.qualityLabel, "Standard");
        EXPECT_EQ(voice.qualityRank, 1);
        EXPECT_EQ(voice.pickerLabel().split(QStringLiteral(" \u00b7 ")).size(), 2) << voice.pickerLabel().toStdString();
        EXPECT_FALSE(voice.languageCode.isEmpty()) << voice.id.toStdString();
        ids.insert(voice.id);
        if (index > 0) {
            EXPECT_LE(collator.compare(voices[index - 1].languageTitle, voice.languageTitle), 0)
                << voices[index - 1].languageTitle.toStdString() << " before " << voice.languageTitle.toStdString();
        }
    }
    EXPECT_EQ(ids.size(), voices.size()) << "ids are unique";
    EXPECT_TRUE(ids.contains("flite/slt"));
    const QString english = MacSpeechSynthesizer::defaultVoiceID("en_US");
    EXPECT_EQ(english, "flite/slt");
    const QString german = MacSpeechSynthesizer::defaultVoiceID("de_DE");
    const auto found = std::find_if(voices.begin(), voices.end(), [&](const SystemVoice& v) { return v.id == german; });
    ASSERT_NE(found, voices.end());
    EXPECT_TRUE(found->languageCode.startsWith("de")) << found->languageCode.toStdString();
}

class SystemSpeechPackageTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString package() const { return root.filePath("Demo.zephyrcut"); }
    QString generated() const { return package() + "/Audio/Generated"; }
    void SetUp() override { QDir().mkpath(package() + "/Audio"); }
};

TEST_F(SystemSpeechPackageTest, aScript_isSpokenIntoTheGeneratedFolder_byEitherEngine)
{
    QStringList names;
    for (const QString& voice :
        { MacSpeechSynthesizer::defaultVoiceID("en_US"), MacSpeechSynthesizer::defaultVoiceID("fr_FR") }) {
        auto future = MacSpeechSynthesizer::synthesizeToPackage("  Hello world, this is a test.  ", voice, package());
        const std::exception_ptr failure = test::waitForFailure(future);
        ASSERT_FALSE(failure) << voice.toStdString() << ": " << test::failureText(failure).toStdString();
        const GeneratedSpeech speech = future.result();
        EXPECT_TRUE(
            QRegularExpression("^Audio/Generated/tts-mac-[0-9A-F-]{36}\\.m4a$").match(speech.relativePath).hasMatch())
            << speech.relativePath.toStdString();
        const MediaAsset asset = FFmpegMediaProbe().probe(package() + "/" + speech.relativePath);
        const MediaTrack* audio = asset.firstTrack(MediaTrackKind::audio);
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->codecName, "aac");
        EXPECT_GT(asset.durationSeconds, 0.5);
        EXPECT_NEAR(speech.durationSeconds, asset.durationSeconds, 0.1) << voice.toStdString();
        names.append(QFileInfo(speech.relativePath).fileName());
    }
    names.sort();
    EXPECT_NE(names.front(), names.back());
    EXPECT_EQ(test::folderEntries(generated()), names) << "nothing but the two files";
}

TEST_F(SystemSpeechPackageTest, runsOfPunctuation_stillSpeak)
{
    // Each of these once aborted the whole program inside flite.
    const QString scripts[] = {
        "Wait" + QString(400, u'.') + " then go on.",
        "Stop" + QString(400, u'!') + " Look.",
        "One" + QString(400, u',') + " two.",
        "Why" + QString(1000, u'?') + " Because.",
        "(As said before" + QString(400, u')') + " again.",
        // flite's whole punctuation, mixed: quotes and opening brackets count too.
        "Said" + QStringLiteral(".\"").repeated(200) + " so.",
        "Said" + QStringLiteral(".'").repeated(200) + " so.",
        "Said" + QStringLiteral(".`").repeated(200) + " so.",
        "Said" + QStringLiteral(".(").repeated(200) + " so.",
        "Said" + QStringLiteral(".[").repeated(200) + " so.",
        "Said" + QStringLiteral(".{").repeated(200) + " so.",
        "Said" + QStringLiteral("!\"").repeated(200) + " so.",
        "Said" + QStringLiteral(")\"").repeated(400) + " so.",
    };
    for (const QString& script : scripts) {
        auto future = MacSpeechSynthesizer::synthesizeToPackage(script, "flite/slt", package());
        const std::exception_ptr failure = test::waitForFailure(future);
        ASSERT_FALSE(failure) << script.left(20).toStdString() << ": " << test::failureText(failure).toStdString();
        EXPECT_GT(future.result().durationSeconds, 0.5) << script.left(20).toStdString();
    }
}

TEST_F(SystemSpeechPackageTest, failures_sayWhy_andLeaveNothingBehind)
{
    QTemporaryDir temporary;
    const test::ScopedEnvironment tmp("TMPDIR", temporary.path().toUtf8());
    const struct {
        const char* script;
        const char* voice;
        QString message;
    } cases[] = {
        { "   \n", "", "Enter a script first." },
        { "Hello", "  ", "Pick a system voice first." },
        { "Hello", "espeak/no-such-voice", QStringLiteral("That system voice isn\u2019t available on this computer.") },
    };
    for (const auto& test : cases) {
        const std::exception_ptr failure
            = test::waitForFailure(MacSpeechSynthesizer::synthesizeToPackage(test.script, test.voice, package()));
        EXPECT_EQ(test::failureText(failure), test.message) << test.script;
    }
    EXPECT_TRUE(test::folderEntries(temporary.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(generated()));
}

const QString kCannotStart = QStringLiteral("System speech can\u2019t start: its speech program is missing or "
                                            "won\u2019t run. Reinstalling Zephyrcut brings it back.");

TEST_F(SystemSpeechPackageTest, aMissingOrBrokenSpeechProgram_saysSo_ratherThanThatVoicesAreMissing)
{
    QTemporaryDir folder;
    const QString text = folder.filePath("not-a-program");
    ASSERT_TRUE(test::writeExecutable(text, test::kNotAProgram));
    for (const QString& program : { folder.filePath("gone/velotrine-speech"), text }) {
        const test::ScopedEnvironment named("VELOTRINE_SPEECH_WORKER", program.toUtf8());
        EXPECT_TRUE(MacSpeechSynthesizer::availableVoices().isEmpty());
        EXPECT_EQ(MacSpeechSynthesizer::systemSpeechProblem(), kCannotStart) << program.toStdString();
        for (const char* voice : { "flite/slt", "" }) {
            const std::exception_ptr failure
                = test::waitForFailure(MacSpeechSynthesizer::synthesizeToPackage("Hello there.", voice, package()));
            EXPECT_EQ(test::failureText(failure), kCannotStart) << program.toStdString() << " " << voice;
        }
    }
    // The program back in its place: the voices are listed again.
    EXPECT_FALSE(MacSpeechSynthesizer::availableVoices().isEmpty());
    EXPECT_TRUE(MacSpeechSynthesizer::systemSpeechProblem().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(generated()));
}

TEST_F(SystemSpeechPackageTest, aWorkerThatListsVoicesThenHangs_failsWithinTheLimit_andLeavesNothing)
{
    const test::ScopedEnvironment limit("VELOTRINE_SPEECH_SILENCE_MS", "1000");
    const test::FakeSpeechWorker hangs("cat >/dev/null; exec sleep 600");
    const QList<pid_t> before = test::childProcesses();
    // The wait's own ceiling is far above the limit: without one the speech never ends.
    const std::exception_ptr failure
        = test::waitForFailure(MacSpeechSynthesizer::synthesizeToPackage("Hello there.", "flite/slt", package()));
    EXPECT_EQ(test::failureText(failure), "System speech did not answer.");
    EXPECT_TRUE(test::newChildProcesses(before).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(generated()));

    // The next speech does not queue behind it for ever.
    const std::exception_ptr next
        = test::waitForFailure(MacSpeechSynthesizer::synthesizeToPackage("Hello again.", "flite/slt", package()));
    EXPECT_EQ(test::failureText(next), "System speech did not answer.");
}

TEST_F(SystemSpeechPackageTest, aStop_endsTheRunningSpeech_andOneWaitingBehindIt_leavingNothing)
{
    const test::FakeSpeechWorker hangs("cat >/dev/null; exec sleep 600");
    const QList<pid_t> before = test::childProcesses();
    std::stop_source first;
    std::stop_source second;
    auto running = MacSpeechSynthesizer::synthesizeToPackage("Hello there.", "flite/slt", package(), first.get_token());
    auto waiting
        = MacSpeechSynthesizer::synthesizeToPackage("Hello again.", "flite/slt", package(), second.get_token());
    ASSERT_TRUE(test::waitUntil([&] { return !test::newChildProcesses(before).isEmpty(); }));
    second.request_stop();
    first.request_stop();
    for (auto* future : { &running, &waiting }) {
        const std::exception_ptr failure = test::waitForFailure(*future);
        ASSERT_TRUE(failure);
        try {
            std::rethrow_exception(failure);
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::cancelled);
        } catch (...) {
            ADD_FAILURE() << "not a VelotrineError";
        }
    }
    EXPECT_TRUE(test::newChildProcesses(before).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(generated()));
}

// Run in a child process of this binary (never listed otherwise): a speech whose worker hangs
// is running when the program ends, as at Quit.
constexpr const char* kQuitChildVariable = "VELOTRINE_SPEECH_QUIT_CHILD";

[[maybe_unused]] const bool quitChildRegistered = [] {
    if (!qEnvironmentVariableIsSet(kQuitChildVariable))
        return false;
    class QuitDuringASpeech : public ::testing::Test {
        void TestBody() override
        {
            QTemporaryDir root;
            const QString package = root.filePath("Demo.zephyrcut");
            QDir().mkpath(package);
            const test::FakeSpeechWorker hangs("cat >/dev/null; exec sleep 600");
            const QList<pid_t> before = test::childProcesses();
            auto speaking = MacSpeechSynthesizer::synthesizeToPackage("Hello there.", "flite/slt", package);
            ASSERT_TRUE(test::waitUntil([&] { return !test::newChildProcesses(before).isEmpty(); }));
            EXPECT_FALSE(speaking.isFinished());
        }
    };
    ::testing::RegisterTest("SystemSpeechQuitChild", "aSpeechRunsAsTheProgramEnds", nullptr, nullptr, __FILE__,
        __LINE__, []() -> ::testing::Test* { return new QuitDuringASpeech; });
    return true;
}();

TEST(SystemSpeechQuit, theProgramEnds_whileASpeechRuns_andItsWorkerGoes)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kQuitChildVariable), "1");
    // Far longer than the wait below: only the program's end stops the hung worker.
    environment.insert("VELOTRINE_SPEECH_SILENCE_MS", "3600000");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=SystemSpeechQuitChild.*" });
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    const QString output = QString::fromUtf8(child.readAll());
    ASSERT_TRUE(ended) << "the program stayed while its speech hung: " << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

TEST_F(SystemSpeechPackageTest, aLinkInThePackage_isRefused_andNothingIsWritten)
{
    for (const char* linked : { "Audio/Generated", "Audio" }) {
        for (const auto target : test::HostilePackage::kTargets) {
            test::HostilePackage hostile;
            hostile.plant(QString::fromLatin1(linked), target);
            const std::exception_ptr failure = test::waitForFailure(
                MacSpeechSynthesizer::synthesizeToPackage("Hello there.", "flite/slt", hostile.package()));
            EXPECT_TRUE(test::failureText(failure).startsWith(
                QStringLiteral("The package\u2019s \u201cAudio/Generated\u201d folder cannot be written to")))
                << test::failureText(failure).toStdString();
            hostile.expectUntouched();
        }
    }
}

} // namespace
} // namespace velotrine
