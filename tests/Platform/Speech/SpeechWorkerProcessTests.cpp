#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/FakeSpeechWorker.h"
#include "Platform/Speech/SpeechWorkerProcess.h"
#include "Platform/Speech/Worker/SpeechWorkerProtocol.h"
#include "Support/ChildProcesses.h"
#include "Support/ExecutableFile.h"
#include "Support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <stop_token>
#include <thread>

#include <gtest/gtest.h>
#include <unistd.h>

namespace velotrine {
namespace {

const QString kLongScript = QStringLiteral("A long script that takes a while to say. ").repeated(50);

TEST(SpeechWorkerProcess, aWorkerKilledWhileSpeaking_failedOnTheScript_andThisProcessGoesOn)
{
    const QList<pid_t> before = test::childProcesses();
    qsizetype samples = 0;
    bool killed = false;
    try {
        SpeechWorkerProcess::speak(
            kLongScript, QStringLiteral("flite/rms"), [&](const std::int16_t*, qsizetype count, int) {
                samples += count;
                if (!killed) {
                    const QList<pid_t> workers = test::newChildProcesses(before);
                    ASSERT_EQ(workers.size(), 1) << "the speech runs in a worker of this process";
                    ::kill(workers.front(), SIGKILL);
                    killed = true;
                }
            });
        ADD_FAILURE() << "a killed worker did not fail";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), "System speech failed on this script.");
    }
    EXPECT_TRUE(killed);
    EXPECT_GT(samples, 0);
    EXPECT_TRUE(test::newChildProcesses(before).isEmpty());
}

TEST(SpeechWorkerProcess, aScriptThatBreaksTheSpeechLibrary_failsInWords_andThisProcessGoesOn)
{
    const QList<pid_t> before = test::childProcesses();
    // Not prepared: flite corrupts its heap on 400 dots in a row and aborts.
    try {
        SpeechWorkerProcess::speak(QString(400, u'.'), QStringLiteral("flite/slt"), [](auto...) {});
        ADD_FAILURE() << "flite spoke 400 dots";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), "System speech failed on this script.");
    }
    EXPECT_TRUE(test::newChildProcesses(before).isEmpty());
}

TEST(SpeechWorkerProcess, eachWayAWorkerFails_readsInWords_andLeavesNoProcess)
{
    const test::ScopedEnvironment limit("VELOTRINE_SPEECH_SILENCE_MS", "1000");
    QTemporaryDir folder;
    const QString text = folder.filePath("not-a-program");
    ASSERT_TRUE(test::writeExecutable(text, test::kNotAProgram));
    const struct {
        const char* name;
        QByteArray speaking; // the fake worker's, or none: the real one
        QString program; // VELOTRINE_SPEECH_WORKER itself, or none
        bool stopOnFirstSamples; // SIGSTOP, as a user's kill -STOP
        QString message;
    } cases[] = {
        { "sleeps once it has read the script", "cat >/dev/null; exec sleep 600", {}, false,
            "System speech did not answer." },
        { "never reads the script", "exec sleep 600", {}, false, "System speech did not answer." },
        { "stopped while it speaks", {}, {}, true, "System speech did not answer." },
        { "ends without a word", "exit 0", {}, false, "System speech produced no audio." },
        { "dies of a signal", "kill -SEGV $$", {}, false, "System speech failed on this script." },
        { "missing", {}, folder.filePath("gone/velotrine-speech"), false,
            QStringLiteral("System speech can\u2019t start: its speech program is missing or won\u2019t run. "
                           "Reinstalling Zephyrcut brings it back.") },
        { "not a program", {}, text, false,
            QStringLiteral("System speech can\u2019t start: its speech program is missing or won\u2019t run. "
                           "Reinstalling Zephyrcut brings it back.") },
    };
    for (const auto& entry : cases) {
        const QList<pid_t> before = test::childProcesses();
        std::optional<test::FakeSpeechWorker> fake;
        if (!entry.speaking.isEmpty())
            fake.emplace(entry.speaking);
        std::optional<test::ScopedEnvironment> named;
        if (!entry.program.isEmpty())
            named.emplace("VELOTRINE_SPEECH_WORKER", entry.program.toUtf8());
        bool stopped = false;
        // The script is longer than a pipe holds, so a worker that never reads it is waited on
        // while the script is still being written.
        const QString script = entry.stopOnFirstSamples ? kLongScript : kLongScript.repeated(40);
        try {
            SpeechWorkerProcess::speak(script, QStringLiteral("flite/rms"), [&](const std::int16_t*, qsizetype, int) {
                if (entry.stopOnFirstSamples && !stopped) {
                    const QList<pid_t> workers = test::newChildProcesses(before);
                    ASSERT_EQ(workers.size(), 1);
                    ::kill(workers.front(), SIGSTOP);
                    stopped = true;
                }
            });
            ADD_FAILURE() << entry.name << ": spoke";
        } catch (const VelotrineError& error) {
            EXPECT_EQ(error.kind(), VelotrineError::Kind::speechFailed) << entry.name;
            EXPECT_EQ(error.errorDescription(), entry.message) << entry.name;
        }
        EXPECT_EQ(stopped, entry.stopOnFirstSamples) << entry.name;
        EXPECT_TRUE(test::newChildProcesses(before).isEmpty()) << entry.name;
    }
}

TEST(SpeechWorkerProcess, aStopAskedFromAnotherThread_killsTheSpeakingWorkerAtOnce)
{
    const QList<pid_t> before = test::childProcesses();
    std::stop_source stop;
    std::thread asker;
    qsizetype samples = 0;
    try {
        // Longer than any wait of this test: only the stop ends it.
        SpeechWorkerProcess::speak(
            kLongScript.repeated(100), QStringLiteral("flite/rms"),
            [&](const std::int16_t*, qsizetype count, int) {
                samples += count;
                if (!asker.joinable())
                    asker = std::thread([&stop] { stop.request_stop(); });
            },
            stop.get_token());
        ADD_FAILURE() << "spoke to the end";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::cancelled) << error.errorDescription().toStdString();
    }
    asker.join();
    EXPECT_GT(samples, 0);
    EXPECT_TRUE(test::newChildProcesses(before).isEmpty());

    // Asked for before: no worker starts.
    try {
        SpeechWorkerProcess::speak(
            QStringLiteral("Never said."), QStringLiteral("flite/rms"),
            [](auto...) { ADD_FAILURE() << "a stopped speech spoke"; }, stop.get_token());
        ADD_FAILURE() << "a stopped speech succeeded";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.kind(), VelotrineError::Kind::cancelled);
    }
}

TEST(SpeechWorkerProcess, aWorkerThatHangsWhileListing_givesNoVoices_andSaysItDidNotAnswer)
{
    const test::ScopedEnvironment limit("VELOTRINE_SPEECH_SILENCE_MS", "1000");
    QTemporaryDir folder;
    const QString script = folder.filePath("velotrine-speech");
    ASSERT_TRUE(test::writeExecutable(script, "#!/bin/sh\nexec sleep 600\n"));
    const test::ScopedEnvironment named("VELOTRINE_SPEECH_WORKER", script.toUtf8());
    const QList<pid_t> before = test::childProcesses();
    const SpeechWorkerProcess::VoiceList list = SpeechWorkerProcess::listVoices(QStringLiteral("en"));
    EXPECT_TRUE(list.voices.isEmpty());
    EXPECT_EQ(list.failure, QStringLiteral("System speech did not answer."));
    EXPECT_TRUE(test::newChildProcesses(before).isEmpty());
}

TEST(SpeechWorkerProtocol, recordsComeWholeAcrossReads_andAMalformedOneEndsTheAnswer)
{
    const std::int16_t samples[] = { 1, -2, 3 };
    const QByteArray stream = SpeechWorkerProtocol::encode(SpeechWorkerProtocol::RecordType::samples,
                                  SpeechWorkerProtocol::samplesPayload(samples, 3, 16000))
        + SpeechWorkerProtocol::encode(SpeechWorkerProtocol::RecordType::done, {});
    SpeechWorkerProtocol::RecordReader reader;
    QList<SpeechWorkerProtocol::Record> records;
    for (const char byte : stream) {
        reader.append(QByteArray(1, byte));
        while (const auto record = reader.next())
            records.append(*record);
    }
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].type, SpeechWorkerProtocol::RecordType::samples);
    EXPECT_EQ(records[0].payload.size(), 4 + 6);
    EXPECT_EQ(records[1].type, SpeechWorkerProtocol::RecordType::done);

    for (const QByteArray& garbage : { QByteArray("X\0\0\0\0", 5), QByteArray("S\xff\xff\xff\x7f", 5) }) {
        SpeechWorkerProtocol::RecordReader hostile;
        hostile.append(garbage + stream);
        EXPECT_FALSE(hostile.next());
        EXPECT_TRUE(hostile.isMalformed());
    }
}

} // namespace
} // namespace velotrine
