#include "tools/ExportSheetGalleryCommand.h"

#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Export/Sheet/ExportCodecSection.h"
#include "Features/Export/Sheet/ExportProgressOverlay.h"
#include "Features/Export/Sheet/ExportSheet.h"
#include "Features/Export/Sheet/ExportSheetEngine.h"
#include "Features/Export/Sheet/ExportSizeSection.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace velotrine::tool {

namespace {

// Shows what the gallery sets; never runs an export.
class GalleryEngine : public ExportSheetEngine {
public:
    void startExport(const ExportRunRequest&) override { }
    void startOptimizeDelivery(const QString&, const QString&) override { }
    std::optional<QString> lastFailureMessage() const override { return std::nullopt; }
    std::optional<ExportDeliveryOptimizer::Result> lastDelivery() const override { return std::nullopt; }
    double progress() const override { return m_progress; }
    ExportPhase phase() const override { return m_phase; }
    QString statusText() const override { return m_status; }
    QImage previewFrame() const override { return m_frame; }

    double m_progress = 0;
    ExportPhase m_phase = ExportPhase::idle;
    QString m_status;
    QImage m_frame;
};

struct State {
    QString name;
    bool withVideo = true;
    std::optional<MediaRange> playArea;
    bool selectLayer = false;
    bool longTimeline = false;
    std::function<void(ExportSheet&, GalleryEngine&, EditorSettingsStore&)> setUp;
    // Scrolled into view before the picture, when set.
    std::function<QWidget*(ExportSheet&)> shown;
};

template <typename T> std::function<QWidget*(ExportSheet&)> section()
{
    return [](ExportSheet& sheet) -> QWidget* { return sheet.findChild<T*>(); };
}

VelotrineProject withoutVideo(VelotrineProject project)
{
    QList<TimelineClip> kept;
    for (const TimelineClip& clip : project.timeline.clips)
        if (clip.kind != ClipKind::screenVideo && clip.kind != ClipKind::cameraVideo && clip.kind != ClipKind::broll
            && clip.kind != ClipKind::freezeFrame)
            kept.append(clip);
    TimelineClip title;
    title.id = QUuid::createUuid();
    title.kind = ClipKind::title;
    title.track = TrackKind::overlays;
    title.duration = MediaTime(6);
    kept.append(title);
    project.timeline.clips = kept;
    project.media.clear();
    return project;
}

QList<State> states()
{
    using C = ExportSettings::Container;
    const auto settings = [](ExportSheet& sheet, const std::function<void(ExportSettings&)>& change) {
        ExportSettings next = sheet.model().settings();
        change(next);
        sheet.model().setSettings(next);
    };
    QList<State> all;
    all.append({ QStringLiteral("mp4"), true, std::nullopt, false, false, [](ExportSheet&, GalleryEngine&, auto&) {} });
    all.append({ QStringLiteral("lottie"), false, MediaRange { MediaTime(1), MediaTime(4.5) }, false, false,
        [](ExportSheet& sheet, GalleryEngine&, auto&) { sheet.model().clickFormatCard(C::lottie); } });
    all.append({ QStringLiteral("gif-over-limit"), true, std::nullopt, false, true,
        [settings](ExportSheet& sheet, GalleryEngine&, auto&) {
            settings(sheet, [](ExportSettings& s) { s.container = C::gif; });
            sheet.model().clickFormatCard(C::gif);
        },
        [](ExportSheet& sheet) -> QWidget* { return sheet.findChild<QLabel*>(QStringLiteral("exportError")); } });
    all.append({ QStringLiteral("png-layer-only"), true, std::nullopt, true, false,
        [](ExportSheet& sheet, GalleryEngine&, auto&) {
            sheet.model().chooseOutputTab(ExportOutputTab::image);
            sheet.model().setExportSelectedLayers(true);
        } });
    all.append({ QStringLiteral("high-codec-open"), true, std::nullopt, false, false,
        [](ExportSheet& sheet, GalleryEngine&, auto&) {
            sheet.model().chooseQuality(ExportSettings::QualityProfile::high);
            sheet.model().setShowAdvancedFormat(true);
        },
        section<ExportCodecSection>() });
    all.append({ QStringLiteral("prores"), true, std::nullopt, false, false,
        [](ExportSheet& sheet, GalleryEngine&, auto&) { sheet.model().chooseCodec(ExportSettings::Codec::proRes422); },
        section<ExportCodecSection>() });
    all.append({ QStringLiteral("social"), true, std::nullopt, false, false,
        [](ExportSheet& sheet, GalleryEngine&, auto&) { sheet.model().chooseSizeTab(ExportSizeGroup::social); },
        section<ExportSizeSection>() });
    all.append({ QStringLiteral("custom-size"), true, std::nullopt, false, false,
        [](ExportSheet& sheet, GalleryEngine&, auto&) {
            sheet.model().setAspectLocked(false);
            sheet.model().typeWidth(1000);
            sheet.model().typeHeight(1000);
        },
        section<ExportSizeSection>() });
    all.append({ QStringLiteral("saved-preset"), true, std::nullopt, false, false,
        [](ExportSheet& sheet, GalleryEngine&, EditorSettingsStore& store) {
            ExportSettings preset = sheet.model().settings();
            preset.quality = ExportSettings::QualityProfile::high;
            preset.width = 1000;
            preset.height = 1000;
            store.saveExportPreset(QStringLiteral("R&D square"), preset);
            sheet.model().applyExportPreset(
                store.savedExportPresets().first().settings, store.savedExportPresets().first().id);
        } });
    const auto progress = [](double fraction, ExportPhase phase, const QString& status, bool frame) {
        return [=](ExportSheet& sheet, GalleryEngine& engine, auto&) {
            engine.m_progress = fraction;
            engine.m_phase = phase;
            engine.m_status = status;
            if (frame) {
                QImage picture(1920, 1080, QImage::Format_ARGB32_Premultiplied);
                QPainter p(&picture);
                QLinearGradient wash(0, 0, 1920, 1080);
                wash.setColorAt(0, QColor(40, 60, 140));
                wash.setColorAt(1, QColor(180, 70, 120));
                p.fillRect(picture.rect(), wash);
                p.fillRect(QRect(240, 160, 1440, 760), QColor(245, 245, 250));
                p.fillRect(QRect(240, 160, 1440, 64), QColor(220, 222, 230));
                engine.m_frame = picture;
            }
            sheet.progressOverlay()->setActive(true);
            emit engine.previewFrameChanged();
        };
    };
    all.append({ QStringLiteral("progress-waiting"), true, std::nullopt, false, false,
        progress(0, ExportPhase::preparing, QString(), false) });
    all.append({ QStringLiteral("progress-42"), true, std::nullopt, false, false,
        progress(0.42, ExportPhase::rendering, QStringLiteral("Rendering video\u2026"), true) });
    all.append({ QStringLiteral("progress-optimizing"), true, std::nullopt, false, false,
        progress(0.8, ExportPhase::optimizing, QStringLiteral("Creating web-optimized copy\u2026"), true) });
    return all;
}

// The finished exports of the result faces, written into `folder`.
QList<std::pair<QString, std::function<void(ExportSheet&)>>> results(const QString& folder, const QString& package)
{
    const QDir dir(folder);
    for (const char* movie : { "Demo.mp4", "Demo-web.mp4" })
        QFile::copy(QDir(package).filePath(QStringLiteral("Media/screen.mov")), dir.filePath(QLatin1String(movie)));
    QImage still(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    still.fill(QColor(70, 110, 200));
    QPainter(&still).fillRect(QRect(400, 250, 1120, 580), QColor(250, 250, 252));
    still.save(dir.filePath(QStringLiteral("Demo.png")));
    for (const char* name : { "Demo.fcpxml", "Demo.xyz" }) {
        QFile file(dir.filePath(QLatin1String(name)));
        (void)file.open(QIODevice::WriteOnly);
    }
    const auto finish = [dir](const QString& name, bool webCopy) {
        return [=](ExportSheet& sheet) {
            if (webCopy)
                sheet.model().setWebCopy(dir.filePath(QStringLiteral("Demo-web.mp4")), 12'300'000);
            sheet.model().setSucceeded(dir.filePath(name));
        };
    };
    // An export that left an undecodable image out says so under its header.
    const auto leftOut = [dir](const QString& name) {
        return [=](ExportSheet& sheet) {
            sheet.model().setErrorText(
                QStringLiteral("The image \u201Cbroken.png\u201D could not be decoded and was left out."));
            sheet.model().setSucceeded(dir.filePath(name));
        };
    };
    return {
        { QStringLiteral("result-mp4-web-copy"), finish(QStringLiteral("Demo.mp4"), true) },
        { QStringLiteral("result-mp4-left-out"), leftOut(QStringLiteral("Demo.mp4")) },
        { QStringLiteral("result-png"), finish(QStringLiteral("Demo.png"), false) },
        { QStringLiteral("result-fcpxml"), finish(QStringLiteral("Demo.fcpxml"), false) },
        { QStringLiteral("result-unknown"), finish(QStringLiteral("Demo.xyz"), false) },
    };
}

constexpr int kSettleMilliseconds = 300;

} // namespace

int runExportSheetGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 2) {
        err << "usage: velotrine-tool export-sheet-gallery PACKAGE OUT_DIR\n";
        return 2;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "export-sheet-gallery needs a widget application\n";
        return 1;
    }
    VelotrineProject project;
    try {
        PackageMediaServices media;
        media.probe = std::make_shared<FFmpegMediaProbe>();
        project = ProjectPackageStore::loadPackage(arguments[0], media);
    } catch (const std::exception& error) {
        err << "cannot load " << arguments[0] << ": " << error.what() << "\n";
        return 1;
    }
    const QDir dir(arguments[1]);
    if (!QDir().mkpath(dir.path())) {
        err << "cannot make " << dir.path() << "\n";
        return 1;
    }
    ThinScrollbars::install();
    for (const auto& [mode, modeName] :
        { std::pair { AppearanceMode::light, "light" }, std::pair { AppearanceMode::dark, "dark" } }) {
        VelotrineAppearance::applyMode(mode);
        for (const State& state : states()) {
            QTemporaryDir prefs;
            UserDefaults defaults(prefs.filePath(QStringLiteral("prefs.json")));
            EditorSettingsStore store(defaults);
            ExportSheetModel::Inputs inputs;
            inputs.project = state.withVideo ? project : withoutVideo(project);
            inputs.packageURL = arguments[0];
            inputs.playAreaRange = state.playArea;
            if (state.longTimeline) {
                TimelineClip title;
                title.id = QUuid::createUuid();
                title.kind = ClipKind::title;
                title.track = TrackKind::overlays;
                title.duration = MediaTime(22);
                inputs.project.timeline.clips.append(title);
            }
            if (state.selectLayer && !inputs.project.timeline.clips.isEmpty())
                inputs.selectedLayerIDs = { inputs.project.timeline.clips.first().id };
            inputs.editorSettings = &store;
            inputs.defaults = &defaults;
            auto engine = std::make_unique<GalleryEngine>();
            GalleryEngine& shown = *engine;
            ExportSheet::Services services;
            services.engine = std::move(engine);
            services.pausePlayback = [] {};
            ExportSheet sheet(std::move(inputs), std::move(services));
            sheet.show();
            state.setUp(sheet, shown, store);
            if (state.shown) {
                settleEvents(kSettleMilliseconds);
                if (QWidget* target = state.shown(sheet); target && sheet.findChild<QScrollArea*>())
                    sheet.findChild<QScrollArea*>()->ensureWidgetVisible(target, 0, 16);
            }
            if (!saveWidgetPng(sheet,
                    dir.filePath(QStringLiteral("%1-%2.png").arg(state.name, QLatin1String(modeName))), out, err,
                    kSettleMilliseconds))
                return 1;
        }
        QTemporaryDir written;
        for (const auto& [name, finish] : results(written.path(), arguments[0])) {
            QTemporaryDir prefs;
            UserDefaults defaults(prefs.filePath(QStringLiteral("prefs.json")));
            ExportSheetModel::Inputs inputs;
            inputs.project = project;
            inputs.defaults = &defaults;
            ExportSheet::Services services;
            services.engine = std::make_unique<GalleryEngine>();
            services.pausePlayback = [] {};
            ExportSheet sheet(std::move(inputs), std::move(services));
            sheet.show();
            finish(sheet);
            settleEvents(kSettleMilliseconds);
            QThread::msleep(300); // the movie's first picture
            if (!saveWidgetPng(sheet, dir.filePath(QStringLiteral("%1-%2.png").arg(name, QLatin1String(modeName))), out,
                    err, kSettleMilliseconds))
                return 1;
        }
    }
    return 0;
}

} // namespace velotrine::tool
