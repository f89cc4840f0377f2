// The voiceover sheet's costs, one figure per line: the derived voice lists and the Voice menu
// for an account of 1,000 voices (400 pinned) with the language filter on (target under
// 20 ms); the Speaker menu over the installed espeak-ng and flite voices; and the worst stall
// of the main thread, seen by a 1 ms probe timer, while a 2,000-word script is spoken by
// espeak-ng and placed (target under 16 ms), with the generation's wall time; the same probe
// over an idle 1.5 s first gives the stalls of the machine and the state alone.
#include "App/AppState.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "BenchOptions.h"
#include "Features/Editor/Voiceover/GenerateVoiceoverSheetModel.h"
#include "Features/Editor/Voiceover/VoiceLists.h"
#include "Features/Editor/Voiceover/VoiceoverSpeech.h"
#include "Features/EditorSession/EditorSession.h"
#include "Platform/Speech/MacSpeechSynthesizer.h"

#include "BenchAppState.h"
#include "BenchTiming.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

using bench::Clock;
using bench::elapsedMs;
using bench::median;

QList<ElevenLabsVoices::Voice> account()
{
    static const char* const languages[] = { "en", "fr", "de", "es", "ja" };
    QList<ElevenLabsVoices::Voice> voices;
    for (int i = 0; i < 1000; ++i) {
        ElevenLabsVoices::Voice voice;
        voice.id = QStringLiteral("voice-%1").arg(i);
        voice.name = QStringLiteral("Voice & Name %1").arg(i);
        voice.category = QStringLiteral("premade");
        voice.labels.insert(QStringLiteral("accent"), QStringLiteral("american"));
        voice.labels.insert(QStringLiteral("language"), QString::fromLatin1(languages[i % 5]));
        voice.isFavorite = i < 200;
        voice.isSaved = i >= 200 && i < 400;
        voices.append(voice);
    }
    return voices;
}

// The menu as the picker opens it, from the options.
double menuBuildMs(const std::vector<VelotrineMenuPicker::Option>& options, Clock::time_point start)
{
    VelotrineMenuPicker picker;
    picker.setOptions(options);
    std::unique_ptr<QMenu> menu(picker.buildMenu());
    return elapsedMs(start);
}

QString twoThousandWords()
{
    QStringList words;
    const QStringList sentence
        = QStringLiteral("this is the product tour of the editor where we record and export").split(u' ');
    while (words.size() < bench::fullOrSmoke(2000, 5))
        words.append(sentence.at(words.size() % sentence.size()));
    return words.join(u' ');
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QList<ElevenLabsVoices::Voice> voices = account();
    const VoiceLists::Filter filter { true, false, QStringLiteral("en_US") };
    std::vector<double> cloud;
    for (int run = 0, runs = bench::fullOrSmoke(15, 1); run < runs; ++run) {
        const auto start = Clock::now();
        const QList<ElevenLabsVoices::Voice> shown = VoiceLists::displayedVoices(voices, filter);
        const bool pinned = !VoiceLists::pinnedVoices(voices).isEmpty();
        cloud.push_back(menuBuildMs(VoiceLists::voiceMenuOptions(voices, filter), start));
        if (shown.isEmpty() || !pinned)
            return 1;
    }
    std::printf("voice lists and Voice menu, 1000 voices (400 pinned), language filter on: %.2f ms (median of 15)\n",
        median(cloud));

    const auto speakersStart = Clock::now();
    const QList<SystemVoice> installed = MacSpeechSynthesizer::availableVoices();
    std::printf("first listing of the installed system voices (%lld): %.2f ms\n", qlonglong(installed.size()),
        elapsedMs(speakersStart));
    std::vector<double> speakers;
    for (int run = 0, runs = bench::fullOrSmoke(15, 1); run < runs; ++run) {
        const auto start = Clock::now();
        speakers.push_back(menuBuildMs(VoiceLists::macVoiceMenuOptions(MacSpeechSynthesizer::availableVoices(),
                                           { false, false, QStringLiteral("auto") }),
            start));
    }
    std::printf("Speaker menu over %lld system voices: %.2f ms (median of 15)\n", qlonglong(installed.size()),
        median(speakers));

    bench::BenchAppState harness;
    VelotrineProject project;
    project.id = QUuid::createUuid();
    project.metadata.title = QStringLiteral("Bench");
    const QString package = harness.writePackage(QStringLiteral("Bench.zephyrcut"), project);
    QCoro::waitFor(harness.state->openProject(package));
    if (!harness.state->currentProject())
        return 1;
    bool placed = false;
    GenerateVoiceoverSheetModel::Services services;
    services.speech = VoiceoverSpeech::platform(QUrl());
    // A window's session of the bench's own, its playhead at 0.
    EditorSession session(harness.state->editorSettings());
    GenerateVoiceoverSheetModel model(
        session, *harness.state, { [&](const QUuid&) { placed = true; } }, std::move(services));
    model.appear();
    model.setSelectedMacVoiceID(MacSpeechSynthesizer::defaultVoiceID(QStringLiteral("fr_FR")));
    model.setScript(twoThousandWords());

    auto generationStart = Clock::now();
    QElapsedTimer probe;
    qint64 worstNs = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        worstNs = std::max(worstNs, probe.nsecsElapsed());
        probe.restart();
    });
    QEventLoop loop;
    QObject::connect(&model, &GenerateVoiceoverSheetModel::changed, &loop, [&] {
        if (!model.isGenerating())
            loop.quit();
    });
    // The same probe with nothing speaking: the stalls of this machine and this state alone.
    generationStart = Clock::now();
    ticks.start();
    probe.start();
    QEventLoop idle;
    QTimer::singleShot(bench::fullOrSmoke(1500, 100), &idle, &QEventLoop::quit);
    idle.exec();
    std::printf("worst main-thread stall of an idle 1.5 s before (1 ms probe): %.2f ms\n", double(worstNs) / 1e6);
    worstNs = 0;
    generationStart = Clock::now();
    probe.restart();
    model.generate();
    if (model.isGenerating())
        loop.exec();
    ticks.stop();
    if (!placed) {
        std::printf("the take was not placed: %s\n", qPrintable(model.status().value_or(QString())));
        return 1;
    }
    std::printf("2000-word script spoken by %s and placed: %.0f ms wall\n", qPrintable(model.selectedMacVoiceID()),
        elapsedMs(generationStart));
    std::printf("worst main-thread stall meanwhile (1 ms probe): %.2f ms\n", double(worstNs) / 1e6);
    return 0;
}
