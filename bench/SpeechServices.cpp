// System speech of a long script into a package (speed and peak memory), and the merge and
// sort of the account's voice lists.
#include "AI/Providers/ElevenLabsVoices.h"
#include "BenchOptions.h"
#include "Platform/Speech/MacSpeechSynthesizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace velotrine;

namespace {

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The process's peak resident memory so far, in MB.
double peakResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

QString script(int words)
{
    static const QStringList sentence = QStringLiteral(
        "open the settings window and choose a new background colour then press record and talk about the weather")
                                            .split(QLatin1Char(' '));
    QStringList text;
    for (int index = 0; index < words; ++index)
        text.append(
            sentence.at(index % sentence.size()) + ((index % sentence.size()) == sentence.size() - 1 ? "." : ""));
    return text.join(QLatin1Char(' '));
}

void speak(const QString& voice, int words, const QString& package)
{
    const double peakBefore = peakResidentMegabytes();
    const double start = now();
    QFuture<GeneratedSpeech> speaking = MacSpeechSynthesizer::synthesizeToPackage(script(words), voice, package);
    while (!speaking.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double seconds = now() - start;
    const GeneratedSpeech speech = speaking.result();
    std::printf("system speech %s, %d words: %.1f s of audio per second of work (%.0f s of audio)\n", qPrintable(voice),
        words, speech.durationSeconds / seconds, speech.durationSeconds);
    std::printf("system speech %s, %d words: peak memory growth %.1f MB\n", qPrintable(voice), words,
        peakResidentMegabytes() - peakBefore);
}

void mergeVoices()
{
    QList<ElevenLabsVoices::VoiceEntry> all;
    QList<ElevenLabsVoices::VoiceEntry> saved;
    const int entries = bench::fullOrSmoke(4000, 10);
    for (int index = 0; index < entries; ++index) {
        ElevenLabsVoices::VoiceEntry entry;
        entry.voiceID = QStringLiteral("voice-%1").arg(index);
        entry.name = QStringLiteral("Voice %1").arg((index * 7919) % 4000);
        entry.labels = QMap<QString, QString> { { QStringLiteral("accent"), QStringLiteral("american") } };
        if (index % 5 == 0)
            entry.favoritedAtUnix = index;
        all.append(entry);
        ElevenLabsVoices::VoiceEntry savedEntry = entry;
        savedEntry.voiceID = QStringLiteral("voice-%1").arg(index * 2);
        saved.append(savedEntry);
    }
    double best = 1e30;
    for (int run = 0, runs = bench::fullOrSmoke(5, 1); run < runs; ++run) {
        const double start = now();
        const QList<ElevenLabsVoices::Voice> voices
            = ElevenLabsVoices::sortedVoicesForPicker(ElevenLabsVoices::merged(all, saved));
        best = std::min(best, now() - start);
        if (voices.size() != entries * 3 / 2)
            std::printf("unexpected voice count %lld\n", static_cast<long long>(voices.size()));
    }
    std::printf("voices merge and sort, 4000 + 4000 entries: %.2f ms\n", best * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Bench.zephyrcut"));
    QDir().mkpath(package);
    // Warm the engines and the voice list, so the first figure measures speech only.
    MacSpeechSynthesizer::availableVoices();
    const QString espeak = QStringLiteral("espeak/gmw/en-US");
    if (bench::smokeRun()) {
        speak(espeak, 5, package);
        speak(QStringLiteral("flite/rms"), 5, package);
    } else {
        speak(espeak, 500, package);
        speak(espeak, 2000, package);
        // flite's first run maps its voice data (tens of MB, paged in once); the second shows growth.
        speak(QStringLiteral("flite/rms"), 500, package);
        speak(QStringLiteral("flite/rms"), 2000, package);
    }
    mergeVoices();
    return 0;
}
