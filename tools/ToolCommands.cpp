#include "tools/ToolCommands.h"

#include "Core/Utilities/NumberText.h"
#include "tools/CaptionsGalleryCommand.h"
#include "tools/DesignGalleryCommand.h"
#include "tools/EditorShotCommand.h"
#include "tools/EffectsGalleryCommand.h"
#include "tools/ExportCommand.h"
#include "tools/ExportSheetGalleryCommand.h"
#include "tools/FramingGalleryCommand.h"
#include "tools/GrabFrameCommand.h"
#include "tools/IconSheetCommand.h"
#include "tools/ImportCommand.h"
#include "tools/InspectorGalleryCommand.h"
#include "tools/LibraryCommand.h"
#include "tools/LibraryShotsCommand.h"
#include "tools/MediaPreviewsCommand.h"
#include "tools/PickerGalleryCommand.h"
#include "tools/PreviewFrameCommand.h"
#include "tools/PreviewPlayCommand.h"
#include "tools/ProjectLoadCommand.h"
#include "tools/ProjectRoundtripCommand.h"
#include "tools/ProxyCoverCommands.h"
#include "tools/RecordCommand.h"
#include "tools/ScreenshotCommand.h"
#include "tools/SettingsShotsCommand.h"
#include "tools/SourcesCommand.h"
#include "tools/SpeakCommand.h"
#include "tools/TimelineCacheCommands.h"
#include "tools/TimelineShotCommand.h"
#include "tools/TranscribeCommand.h"
#include "tools/VoiceoverSheetGalleryCommand.h"

namespace velotrine::tool {

namespace {

int printNumber(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 1) {
        err << "usage: velotrine-tool number-text VALUE\n";
        return 2;
    }
    bool ok = false;
    const double value = arguments.first().toDouble(&ok);
    if (!ok) {
        err << "not a number: " << arguments.first() << "\n";
        return 1;
    }
    out << shortestQText(value) << "\n";
    return 0;
}

} // namespace

const std::vector<Command>& commands()
{
    static const std::vector<Command> all {
        { QStringLiteral("captions-gallery"), QStringLiteral("captions-gallery OUT_DIR"), runCaptionsGallery },
        { QStringLiteral("clear-caches"), QStringLiteral("clear-caches ROOT"), runClearCaches },
        { QStringLiteral("cover"), QStringLiteral("cover PACKAGE"), runCover },
        { QStringLiteral("design-gallery"), QStringLiteral("design-gallery OUT_DIR"), runDesignGallery },
        { QStringLiteral("editor-shot"), QStringLiteral("editor-shot PACKAGE OUT.png [--size WxH] [--at SECONDS]"),
            runEditorShot },
        { QStringLiteral("effects-gallery"), QStringLiteral("effects-gallery OUT_DIR"), runEffectsGallery },
        { QStringLiteral("export"),
            QStringLiteral("export PACKAGE OUT [--format mp4|mov|gif|webp|png|jpeg|avif|fcpxml|svg|lottie] "
                           "[--size WxH] [--range A-B] [--quality web|balanced|high|lossless] [--web-copy] "
                           "[--loop|--no-loop] [--stages FILE]"),
            runExport },
        { QStringLiteral("export-sheet-gallery"), QStringLiteral("export-sheet-gallery PACKAGE OUT_DIR"),
            runExportSheetGallery },
        { QStringLiteral("framing-gallery"), QStringLiteral("framing-gallery OUT_DIR"), runFramingGallery },
        { QStringLiteral("grab-frame"),
            QStringLiteral("grab-frame FILE SECONDS OUT.png [--max-pixel N] [--reader] [--filmstrip]"), runGrabFrame },
        { QStringLiteral("icon-sheet"), QStringLiteral("icon-sheet OUT.png"), runIconSheet },
        { QStringLiteral("library"), QStringLiteral("library [--projects DIR]"), runLibrary },
        { QStringLiteral("library-shots"),
            QStringLiteral("library-shots OUT_DIR [--projects DIR | --keep-fixtures DIR]"), runLibraryShots },
        { QStringLiteral("import"), QStringLiteral("import PACKAGE PATH..."), runImport },
        { QStringLiteral("inspector-gallery"), QStringLiteral("inspector-gallery OUT_DIR"), runInspectorGallery },
        { QStringLiteral("media-previews"), QStringLiteral("media-previews PACKAGE OUT.png [--size 72]"),
            runMediaPreviews },
        { QStringLiteral("number-text"), QStringLiteral("number-text VALUE"), printNumber },
        { QStringLiteral("settings-shots"), QStringLiteral("settings-shots OUT_DIR"), runSettingsShots },
        { QStringLiteral("picker-gallery"), QStringLiteral("picker-gallery OUT_DIR"), runPickerGallery },
        { QStringLiteral("preview-frame"),
            QStringLiteral(
                "preview-frame PACKAGE TIME OUT.png [--size WxH] [--select ID[,ID...]] [--tool select|rotate] "
                "[--rulers] [--guides 0.5v,0.333h]"),
            runPreviewFrame },
        { QStringLiteral("preview-play"), QStringLiteral("preview-play PACKAGE [--from S] [--for S]"), runPreviewPlay },
        { QStringLiteral("project-load"), QStringLiteral("project-load PACKAGE [OUT.json]"), runProjectLoad },
        { QStringLiteral("project-roundtrip"), QStringLiteral("project-roundtrip IN.json OUT.json"),
            runProjectRoundtrip },
        { QStringLiteral("proxy"), QStringLiteral("proxy PACKAGE [--edge N]"), runProxy },
        { QStringLiteral("record"), QStringLiteral("record --seconds N [--region x,y,w,h] [--projects DIR]"),
            runRecord },
        { QStringLiteral("screenshot"),
            QStringLiteral("screenshot [--display N | --window ID | --region X,Y,W,H] OUT.png|jpg|jpeg|webp|avif "
                           "[--quality Q]"),
            runScreenshot },
        { QStringLiteral("speak"), QStringLiteral("speak PACKAGE TEXT [--voice ID]"), runSpeak },
        { QStringLiteral("sources"), QStringLiteral("sources [--thumbnails DIR] [--include-own]"), runSources },
        { QStringLiteral("timeline-shot"),
            QStringLiteral("timeline-shot PACKAGE OUT.png [--size WxH] [--pps P] [--scroll X] [--state NAME] "
                           "[--hide SECTION,...] [--voiceover SECONDS] [--play-area setting] [--menu NAME]"),
            runTimelineShot },
        { QStringLiteral("timeline-cache"), QStringLiteral("timeline-cache PACKAGE [--prune BYTES] [--clear]"),
            runTimelineCache },
        { QStringLiteral("transcribe"), QStringLiteral("transcribe PACKAGE [--language ID] [--source NAME]"),
            runTranscribe },
        { QStringLiteral("voiceover-sheet-gallery"), QStringLiteral("voiceover-sheet-gallery OUT_DIR"),
            runVoiceoverSheetGallery },
        { QStringLiteral("render-frame"), QStringLiteral("render-frame PACKAGE TIME OUT.png [--size WxH]"),
            runRenderFrame },
    };
    return all;
}

QString usageLine(const QString& name)
{
    for (const Command& command : commands())
        if (command.name == name)
            return QStringLiteral("usage: velotrine-tool ") + command.usage + u'\n';
    return {};
}

} // namespace velotrine::tool
