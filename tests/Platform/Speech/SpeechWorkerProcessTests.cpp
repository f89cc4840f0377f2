#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/SpeechWorkerProcess.h"
#include "Platform/Speech/Worker/SpeechWorkerProtocol.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <gtest/gtest.h>
#include <unistd.h>

namespace velotrine {
namespace {

// The speech workers this process started and that still run.
QList<pid_t> runningWorkers()
{
    QList<pid_t> workers;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so split after its ")".
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        const QByteArray name = line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1);
        if (fields.size() > 1 && fields.at(1).toInt() == ::getpid()
            && QByteArray(SpeechWorkerProtocol::kProgramName).startsWith(name))
            workers.append(pid);
    }
    return workers;
}

TEST(SpeechWorkerProcess, aWorkerKilledWhileSpeaking_isNoAudio_andThisProcessGoesOn)
{
    qsizetype samples = 0;
    bool killed = false;
    try {
        SpeechWorkerProcess::speak(QStringLiteral("A long script that takes a while to say. ").repeated(50),
            QStringLiteral("flite/rms"), [&](const std::int16_t*, qsizetype count, int) {
                samples += count;
                if (!killed) {
                    const QList<pid_t> workers = runningWorkers();
                    ASSERT_EQ(workers.size(), 1) << "the speech runs in a worker of this process";
                    ::kill(workers.front(), SIGKILL);
                    killed = true;
                }
            });
        ADD_FAILURE() << "a killed worker did not fail";
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), "System speech produced no audio.");
    }
    EXPECT_TRUE(killed);
    EXPECT_GT(samples, 0);
    EXPECT_TRUE(runningWorkers().isEmpty());
}

TEST(SpeechWorkerProcess, aScriptThatBreaksTheSpeechLibrary_failsWithAMessage_andThisProcessGoesOn)
{
    // Not prepared: flite corrupts its heap on 400 dots in a row and aborts.
    try {
        SpeechWorkerProcess::speak(QString(400, u'.'), QStringLiteral("flite/slt"), [](auto...) {});
    } catch (const VelotrineError& error) {
        EXPECT_EQ(error.errorDescription(), "System speech produced no audio.");
    }
    EXPECT_TRUE(runningWorkers().isEmpty());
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
