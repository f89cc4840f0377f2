// The sheets and popups that open over a window (New Project, the bookmark browser, the audio
// and voiceover generators, the screenshot editor and its footer), switched between Light and
// Dark while they are open, look as ones opened in the appearance they were switched to.

#include "AI/Providers/ElevenLabsServices.h"
#include "Features/Editor/Voiceover/VoiceoverSheetFixture.h"
#include "Features/Library/GenerateAssetAudioSheet.h"
#include "Features/Library/NewProjectSheet.h"
#include "Features/Screenshots/ScreenshotEditorView.h"
#include "Features/Timeline/Panel/BookmarkBrowser.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Services/AssetLibraryStore.h"
#include "Support/AppearanceSwitch.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velotrine {

// Its own namespace: the unity build puts other tests' helpers beside these.
namespace sheet_appearance_switch {

// A sheet as it is opened, with what it needs kept alive beside it; the sheet goes first.
struct OpenSheet {
    std::shared_ptr<void> needs;
    std::unique_ptr<QWidget> sheet;
};

class KeySource final : public ElevenLabsKeySource {
public:
    explicit KeySource(bool hasKey)
        : m_hasKey(hasKey)
    {
    }
    bool hasAPIKey() const override { return m_hasKey; }
    std::optional<QString> resolvedAPIKey() const override
    {
        return m_hasKey ? std::optional<QString>(QStringLiteral("sk-test")) : std::nullopt;
    }

private:
    bool m_hasKey;
};

void settle()
{
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

OpenSheet shown(OpenSheet open)
{
    open.sheet->show();
    settle();
    return open;
}

OpenSheet newProject(bool custom)
{
    auto sheet = std::make_unique<NewProjectSheet>([](const NewProjectRequest&) {});
    if (custom)
        sheet->card(CanvasPreset::custom)->click();
    return shown({ nullptr, std::move(sheet) });
}

OpenSheet bookmarks(bool any)
{
    auto fixture = std::make_shared<test::PanelModelFixture>();
    auto project = test::panelProject({ test::timelineClip(1, TrackKind::screen, 0, 60) });
    if (any) {
        TimelineMarker intro;
        intro.id = test::clipId(501);
        intro.time = MediaTime(4);
        intro.label = QStringLiteral("Intro");
        TimelineMarker fix = intro;
        fix.id = test::clipId(502);
        fix.time = MediaTime(30);
        fix.label = QStringLiteral("Fix audio");
        fix.kind = TimelineMarker::Kind::todo;
        fix.colorHex = QStringLiteral("#34C759");
        project->timeline.markers = { intro, fix };
    }
    fixture->setProject(project);
    auto browser = std::make_unique<BookmarkBrowser>(fixture->model);
    return shown({ fixture, std::move(browser) });
}

struct AudioNeeds {
    explicit AudioNeeds(bool hasKey) { ElevenLabsKeySource::install(std::make_unique<KeySource>(hasKey)); }
    ~AudioNeeds() { ElevenLabsKeySource::install(nullptr); }
    QTemporaryDir home;
    AssetLibraryStore store { home.filePath(QStringLiteral("Library")), AssetLibraryStore::Probe {} };
};

OpenSheet addAudio(bool hasKey)
{
    auto needs = std::make_shared<AudioNeeds>(hasKey);
    auto sheet = std::make_unique<GenerateAssetAudioSheet>(
        needs->store, GeneratedAudioKind::sfx, QStringLiteral("rain on a tin roof"), [](const AssetLibraryItem&) {},
        [] {});
    return shown({ needs, std::move(sheet) });
}

enum class VoiceoverLook { systemVoices, keySetup, cloudVoices };

struct VoiceoverNeeds {
    explicit VoiceoverNeeds(bool storedKey)
        : harness(storedKey ? std::optional<QString>(QStringLiteral("sk-stored")) : std::nullopt)
    {
    }
    test::VoiceoverSheetHarness harness;
    QTemporaryDir scripts;
};

OpenSheet voiceover(VoiceoverLook look)
{
    auto needs = std::make_shared<VoiceoverNeeds>(look == VoiceoverLook::cloudVoices);
    test::VoiceoverSheetHarness& harness = needs->harness;
    harness.open();
    harness.store().setVoiceoverEngine(
        look == VoiceoverLook::systemVoices ? VoiceoverEngine::mac : VoiceoverEngine::elevenLabs);
    std::unique_ptr<GenerateVoiceoverSheet> sheet = harness.sheet();
    if (look == VoiceoverLook::systemVoices) {
        // An imported script shows its counts, the file's row with its icon and the status.
        const QString path = needs->scripts.filePath(QStringLiteral("tour.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Welcome to the tour.");
        file.close();
        sheet->model().importScript(path);
    }
    if (look == VoiceoverLook::cloudVoices) {
        for (int request = 0; request < harness.speech->voiceRequests.size(); ++request)
            harness.speech->answerVoices(request,
                { test::sheetAccountVoice("v-ann", "Ann", true, false),
                    test::sheetAccountVoice("v-dan", "Dan", false, false) });
        EXPECT_TRUE(test::waitUntil([&] { return !sheet->model().isLoadingVoices(); }));
    }
    return shown({ needs, std::move(sheet) });
}

OpenSheet screenshotEditor(ScreenshotExportFormat format)
{
    QImage picture(500, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 80, 120));
    ScreenshotEditorView::Actions actions;
    actions.onCopy = [](const QImage&) {};
    actions.onSave = [](const QImage&, ScreenshotExportFormat, double) -> QCoro::Task<bool> { co_return true; };
    actions.onClearCapture = [] {};
    auto editor = std::make_unique<ScreenshotEditorView>(picture, actions, nullptr);
    editor->edit(
        [format](ScreenshotEditorState& state) { state.exportFormatRaw = ScreenshotExportFormats::rawValue(format); });
    editor->setStatusMessage(QStringLiteral("Copied to the clipboard"));
    editor->resize(1000, 560);
    return shown({ nullptr, std::move(editor) });
}

TEST(SheetAppearanceSwitch, aSheetSwitchedLiveDrawsAsOneOpenedInTheNewAppearance)
{
    const test::PinnedTestFonts fonts;
    const struct {
        const char* name;
        std::function<OpenSheet()> open;
    } sheets[] = {
        { "new-project", [] { return newProject(false); } },
        { "new-project-custom", [] { return newProject(true); } },
        { "bookmarks", [] { return bookmarks(true); } },
        { "bookmarks-none", [] { return bookmarks(false); } },
        { "add-audio", [] { return addAudio(true); } },
        { "add-audio-no-key", [] { return addAudio(false); } },
        { "voiceover-system", [] { return voiceover(VoiceoverLook::systemVoices); } },
        { "voiceover-key-setup", [] { return voiceover(VoiceoverLook::keySetup); } },
        { "voiceover-cloud", [] { return voiceover(VoiceoverLook::cloudVoices); } },
        { "screenshot-png", [] { return screenshotEditor(ScreenshotExportFormat::png); } },
        { "screenshot-jpeg", [] { return screenshotEditor(ScreenshotExportFormat::jpeg); } },
    };
    const struct {
        const char* name;
        ColorScheme built;
        ColorScheme switched;
    } directions[] = {
        { "dark-to-light", ColorScheme::dark, ColorScheme::light },
        { "light-to-dark", ColorScheme::light, ColorScheme::dark },
    };
    const auto shot
        = [](const OpenSheet& open) { return open.sheet->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    for (const auto& direction : directions) {
        for (const auto& sheet : sheets) {
            const QString name = QStringLiteral("%1-%2").arg(QLatin1String(sheet.name), QLatin1String(direction.name));
            SCOPED_TRACE(name.toStdString());
            test::useAppearance(direction.switched);
            const QImage expected = shot(sheet.open());
            test::useAppearance(direction.built);
            const OpenSheet live = sheet.open();
            test::useAppearance(direction.switched);
            settle();
            EXPECT_EQ(test::pixelsDifferingAfterSwitch(expected, shot(live), name), 0);
        }
    }
    test::useAppearance(ColorScheme::dark);
}

} // namespace sheet_appearance_switch
} // namespace velotrine
