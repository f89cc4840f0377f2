// Typing a text in place on the editor's canvas: a 1600 x 900 stage on a private Xvfb, showing
// one caption of 2,000 characters that is being edited. Timed: from a key event sent to the
// stage to the end of the paint it asks for (the lines the key changed and the caret, over the
// kept frame, delivered by the event loop; a whole-stage repaint is printed beside it),
// 400 keys (letters, spaces and a Backspace now and then), with the number of frames the
// renderer drew meanwhile (the target is none); and the layout of the draft alone. Targets:
// p95 under 4 ms, under 2 ms. One figure per line, with the machine's load.
#include "BenchOptions.h"
#include "BenchSession.h"
#include "BenchXvfb.h"
#include "LargeProject.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/TextEditing/CanvasTextEditSession.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/EditorSession/CanvasEditorBridge.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace velotrine;

namespace {

QString longCaption()
{
    const QString words = QStringLiteral("the quick brown fox jumps over a lazy dog while typing goes on ");
    QString text;
    while (text.size() < 2000)
        text += words;
    return text.left(2000);
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

int run()
{
    VelotrineProject project = VelotrineProject::newUntitled(1920, 1080);
    TimelineClip caption;
    caption.id = QUuid::createUuid();
    caption.kind = ClipKind::caption;
    caption.track = TrackKind::overlays;
    caption.start = MediaTime { 0 };
    caption.duration = MediaTime { 10 };
    TextClipStyle style = TextClipStyle::subtitleDefault(longCaption());
    style.fontSize = 28;
    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    caption.textStyle = style;
    caption.transform.x = 0.5;
    caption.transform.y = 0.5;
    caption.transform.width = 0.9;
    caption.transform.height = 0.8;
    project.timeline.clips = { caption };

    PreviewPlayerInputs inputs;
    inputs.project = project;
    bench::BenchSession benchSession;
    EditorSession& session = benchSession.session;
    PreviewPlayer stage(session, EditorPreviewColumn::platformEnvironment());
    stage.resize(1600, 900);
    stage.setInputs(inputs);
    stage.show();
    stage.activateWindow();
    const double settle = HostClock::now() + bench::fullOrSmoke(2.0, 0.2);
    while (HostClock::now() < settle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    stage.repaint();
    std::vector<double> plain;
    for (int i = 0, count = bench::fullOrSmoke(20, 1); i < count; ++i) {
        const double begin = HostClock::now();
        stage.repaint();
        plain.push_back((HostClock::now() - begin) * 1000);
    }
    std::printf("inline_text_editing_stage_paint_without_edit_median: %.3f ms\n", percentile(plain, 0.5));
    PreviewSessionEdits::setEditingTextClipID(session, caption.id);
    if (!stage.textEdit().isEditing()) {
        std::printf("inline_text_editing: the edit did not open\n");
        return 1;
    }
    stage.repaint();

    const std::uint64_t rendersBefore = stage.renderCount();
    std::vector<double> keys;
    std::vector<double> handling; // the key's own handling, before the paint
    std::vector<double> wholeStage; // a repaint of the whole stage with the editor
    for (int i = 0, count = bench::fullOrSmoke(400, 1); i < count; ++i) {
        const bool back = i % 17 == 16;
        const bool space = i % 6 == 5;
        const int key = back ? Qt::Key_Backspace : space ? Qt::Key_Space : Qt::Key_E;
        const QString typed = back ? QString() : space ? QStringLiteral(" ") : QStringLiteral("e");
        const double begin = HostClock::now();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(&stage, &event);
        const double handled = HostClock::now();
        // The paint the key asked for (the lines it changed), as the event loop delivers it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        keys.push_back((HostClock::now() - begin) * 1000);
        handling.push_back((handled - begin) * 1000);
        const double whole = HostClock::now();
        stage.repaint();
        wholeStage.push_back((HostClock::now() - whole) * 1000);
    }
    const std::uint64_t renders = stage.renderCount() - rendersBefore;

    // The layout alone: the same draft laid out afresh each time.
    const CanvasInlineTextEditor& editor = *stage.textEdit().editor();
    std::vector<double> layouts;
    for (int i = 0, count = bench::fullOrSmoke(100, 1); i < count; ++i) {
        CanvasInlineTextEditor fresh(editor.draft(), editor.look());
        const double begin = HostClock::now();
        fresh.layout();
        layouts.push_back((HostClock::now() - begin) * 1000);
    }

    bench::printLoadAverage("inline_text_editing_load_average");
    std::printf("inline_text_editing_key_to_paint_1600x900_2000_chars_p95: %.3f ms\n", percentile(keys, 0.95));
    std::printf("inline_text_editing_key_to_paint_1600x900_2000_chars_median: %.3f ms\n", percentile(keys, 0.5));
    std::printf("inline_text_editing_key_handling_median: %.3f ms\n", percentile(handling, 0.5));
    std::printf("inline_text_editing_whole_stage_repaint_while_editing_median: %.3f ms\n", percentile(wholeStage, 0.5));
    std::printf("inline_text_editing_frame_renders_during_typing: %llu\n", static_cast<unsigned long long>(renders));
    std::printf("inline_text_editing_layout_2000_chars_median: %.3f ms\n", percentile(layouts, 0.5));
    std::printf("inline_text_editing_layout_2000_chars_p95: %.3f ms\n", percentile(layouts, 0.95));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    bench::Server server;
    if (!server.start(QSize(1920, 1080))) {
        std::printf("inline_text_editing: Xvfb unavailable, skipped\n");
        return 0;
    }
    qputenv("DISPLAY", server.display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    return run();
}
