#pragma once

#include "Core/Commands/CaptionApplyMode.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/SmartZoomSettings.h"
#include "Core/Models/TrackKind.h"
#include "Core/SavedPresets.h"
#include "Core/UI/AppearanceMode.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <set>

namespace velotrine {

class UserDefaults;

// The canvas style new projects start with.
enum class CanvasStyleDefault { polished, raw };

template <> struct EnumNames<CanvasStyleDefault> {
    static constexpr std::string_view typeName = "CanvasStyleDefault";
    static constexpr EnumCase<CanvasStyleDefault> cases[] = {
        { CanvasStyleDefault::polished, "polished" },
        { CanvasStyleDefault::raw, "raw" },
    };
};

// The editor's preferences, each under its own key of the preferences file. Every key is
// read once, when the store is made, with its default and clamp; each assignment writes
// its key at once (also when the value is unchanged) and signals only a change. Clamps
// and remaps apply on loading only, so a clamped value stays stored in its old form until
// it is next assigned. Main thread only.
class EditorSettingsStore : public QObject {
    Q_OBJECT

public:
    static constexpr const char* appearanceKey = "velotrine.appearance";
    static constexpr const char* rippleKey = "velotrine.editor.rippleEdits";
    static constexpr const char* snapKey = "velotrine.editor.magnet";
    static constexpr const char* linkageKey = "velotrine.editor.mainLinkage.v2";
    static constexpr const char* linkageTracksKey = "velotrine.editor.mainLinkageTracks";
    static constexpr const char* smartZoomKey = "velotrine.editor.smartZoomPreset";
    static constexpr const char* canvasStyleKey = "velotrine.editor.canvasStyle";
    static constexpr const char* autoProxyKey = "velotrine.editor.autoProxy";
    static constexpr const char* proxyMaxEdgeKey = "velotrine.editor.proxyMaxEdge";
    static constexpr const char* previewOriginalKey = "velotrine.editor.previewOriginal";
    static constexpr const char* mediaBinGridKey = "velotrine.editor.mediaBinGrid";
    static constexpr const char* animationPanelKey = "velotrine.editor.showAnimationPanel";
    static constexpr const char* keyframeGhostKey = "velotrine.editor.showKeyframeGhost";
    static constexpr const char* keyframeGhostCountKey = "velotrine.editor.keyframeGhostCount";
    static constexpr const char* transcriptLanguageKey = "velotrine.editor.transcriptLanguage";
    static constexpr const char* captionStyleAllKey = "velotrine.editor.captionStyleAll";
    static constexpr const char* captionApplyModeKey = "velotrine.editor.captionApplyMode";
    static constexpr const char* hiddenTimelineToolbarKey = "velotrine.editor.hiddenTimelineToolbar";
    static constexpr const char* savedCaptionStylesKey = "velotrine.editor.savedCaptionStyles";
    static constexpr const char* exportPresetsKey = "velotrine.export.presets";
    static constexpr const char* lastExportSettingsKey = "velotrine.export.lastSettings";
    static constexpr const char* hideSystemCursorKey = "velotrine.editor.hideSystemCursor";
    static constexpr const char* defaultCursorScaleKey = "velotrine.editor.defaultCursorScale";
    static constexpr const char* defaultCursorLookKey = "velotrine.editor.defaultCursorLook";
    static constexpr const char* exportBookmarkKey = "velotrine.exportFolderBookmark";
    static constexpr const char* exportPathKey = "velotrine.exportFolderPath";

    static constexpr int maxSavedExportPresets = 24;

    // What the store needs of the layers above it; an empty function does nothing.
    struct Hooks {
        // Installs the palette and appearance for a mode (the design system).
        std::function<void(AppearanceMode)> syncAppearance;
        // Modal folder chooser (prompt, message); none when cancelled.
        std::function<std::optional<QString>(const QString& prompt, const QString& message)> chooseFolder;
        // Shows a folder in the file manager.
        std::function<void(const QString& path)> revealFolder;
    };

    // Loads every key from `defaults`, then syncs the appearance.
    explicit EditorSettingsStore(UserDefaults& defaults, Hooks hooks = {}, QObject* parent = nullptr);

    static std::set<TrackKind> defaultMainLinkageTracks();
    // The cursor look a stored name loads as (old names remapped; unknown and unusable
    // looks give `system`).
    static CursorLook loadedCursorLook(const std::optional<QString>& stored);
    // The proxy edge a stored integer loads as: 0 gives 720, up to 600 gives 540, up to
    // 900 gives 720, beyond gives 1080.
    static int loadedProxyMaxEdge(long long stored);

    AppearanceMode appearanceMode() const { return m_appearanceMode; }
    void setAppearanceMode(AppearanceMode mode);
    bool rippleEditsEnabled() const { return m_rippleEditsEnabled; }
    void setRippleEditsEnabled(bool enabled);
    bool snapEnabled() const { return m_snapEnabled; }
    void setSnapEnabled(bool enabled);
    bool mainLinkageEnabled() const { return m_mainLinkageEnabled; }
    void setMainLinkageEnabled(bool enabled);
    const std::set<TrackKind>& mainLinkageTracks() const { return m_mainLinkageTracks; }
    void setMainLinkageTracks(const std::set<TrackKind>& tracks);
    SmartZoomPreset defaultSmartZoomPreset() const { return m_defaultSmartZoomPreset; }
    void setDefaultSmartZoomPreset(SmartZoomPreset preset);
    CanvasStyleDefault defaultCanvasStyle() const { return m_defaultCanvasStyle; }
    void setDefaultCanvasStyle(CanvasStyleDefault style);
    bool autoGenerateProxies() const { return m_autoGenerateProxies; }
    void setAutoGenerateProxies(bool enabled);
    int proxyMaxEdge() const { return m_proxyMaxEdge; }
    void setProxyMaxEdge(int pixels);
    bool previewUsesOriginal() const { return m_previewUsesOriginal; }
    void setPreviewUsesOriginal(bool enabled);
    bool mediaBinUsesGrid() const { return m_mediaBinUsesGrid; }
    void setMediaBinUsesGrid(bool enabled);
    bool showTimelineAnimationPanel() const { return m_showTimelineAnimationPanel; }
    void setShowTimelineAnimationPanel(bool shown);
    bool showKeyframeGhost() const { return m_showKeyframeGhost; }
    void setShowKeyframeGhost(bool shown);
    int keyframeGhostCount() const { return m_keyframeGhostCount; }
    // Clamped to 1...10; the clamped value is kept and written.
    void setKeyframeGhostCount(int count);
    QString transcriptLanguageID() const { return m_transcriptLanguageID; }
    void setTranscriptLanguageID(const QString& language);
    bool captionStyleAppliesToAll() const { return m_captionStyleAppliesToAll; }
    void setCaptionStyleAppliesToAll(bool enabled);
    CaptionApplyMode captionApplyMode() const { return m_captionApplyMode; }
    void setCaptionApplyMode(CaptionApplyMode mode);
    const std::set<TimelineToolbarSection>& hiddenTimelineToolbarSections() const { return m_hiddenToolbarSections; }
    void setHiddenTimelineToolbarSections(const std::set<TimelineToolbarSection>& sections);
    void setTimelineToolbarSectionVisible(TimelineToolbarSection section, bool visible);

    const QList<SavedCaptionStyle>& savedCaptionStyles() const { return m_savedCaptionStyles.entries; }
    void setSavedCaptionStyles(const QList<SavedCaptionStyle>& styles);
    // Stored entries that did not decode; written back after the listed ones.
    const QList<QJsonValue>& undecodedCaptionStyles() const { return m_savedCaptionStyles.kept; }
    const QList<SavedExportPreset>& savedExportPresets() const { return m_savedExportPresets.entries; }
    void setSavedExportPresets(const QList<SavedExportPreset>& presets);
    const QList<QJsonValue>& undecodedExportPresets() const { return m_savedExportPresets.kept; }
    const std::optional<ExportSettings>& lastExportSettings() const { return m_lastExportSettings; }
    // None removes the key.
    void setLastExportSettings(const std::optional<ExportSettings>& settings);

    bool hideSystemCursorWhileRecording() const { return m_hideSystemCursorWhileRecording; }
    void setHideSystemCursorWhileRecording(bool hide);
    double defaultCursorScale() const { return m_defaultCursorScale; }
    void setDefaultCursorScale(double scale);
    CursorLook defaultCursorLook() const { return m_defaultCursorLook; }
    void setDefaultCursorLook(CursorLook look);

    // The default export folder's path, or "Ask every time".
    QString exportFolderDisplayPath() const { return m_exportFolderDisplayPath; }

    // A trimmed, non-empty name saves a copy of the style as a subtitle template (text
    // "Subtitle", no path, no word timings) at the front of the list.
    void saveCaptionStyle(const QString& name, const TextClipStyle& style);
    void deleteSavedCaptionStyle(const QUuid& id);
    // A trimmed, non-empty name saves the settings without their range at the front; the
    // list keeps the 24 newest.
    void saveExportPreset(const QString& name, const ExportSettings& settings);
    void deleteSavedExportPreset(const QUuid& id);

    void chooseExportFolder();
    // The folder of the last export becomes the default one (path and bookmark), so the
    // settings show where the next save dialog opens.
    void rememberExportFolder(const QString& path);
    void resetExportFolder();
    void revealExportFolder();
    // The default export folder, or none when exports ask every time.
    std::optional<QString> resolvedExportDirectory() const;
    // Reads the export folder again (it may have gone) into exportFolderDisplayPath.
    void refreshExportFolderDisplayPath();

signals:
    void appearanceModeChanged();
    void rippleEditsEnabledChanged();
    void snapEnabledChanged();
    void mainLinkageEnabledChanged();
    void mainLinkageTracksChanged();
    void defaultSmartZoomPresetChanged();
    void defaultCanvasStyleChanged();
    void autoGenerateProxiesChanged();
    void proxyMaxEdgeChanged();
    void previewUsesOriginalChanged();
    void mediaBinUsesGridChanged();
    void showTimelineAnimationPanelChanged();
    void showKeyframeGhostChanged();
    void keyframeGhostCountChanged();
    void transcriptLanguageIDChanged();
    void captionStyleAppliesToAllChanged();
    void captionApplyModeChanged();
    void hiddenTimelineToolbarSectionsChanged();
    void savedCaptionStylesChanged();
    void savedExportPresetsChanged();
    void lastExportSettingsChanged();
    void hideSystemCursorWhileRecordingChanged();
    void defaultCursorScaleChanged();
    void defaultCursorLookChanged();
    void exportFolderDisplayPathChanged();

private:
    void syncAppearancePalette();
    void persistHiddenTimelineToolbarSections();
    void persistSavedCaptionStyles();
    void persistSavedExportPresets();
    void persistLastExportSettings();
    void writeBool(const char* key, bool value);

    UserDefaults& m_defaults;
    Hooks m_hooks;
    AppearanceMode m_appearanceMode = AppearanceMode::dark;
    bool m_rippleEditsEnabled = true;
    bool m_snapEnabled = true;
    bool m_mainLinkageEnabled = true;
    std::set<TrackKind> m_mainLinkageTracks;
    SmartZoomPreset m_defaultSmartZoomPreset = SmartZoomPreset::balanced;
    CanvasStyleDefault m_defaultCanvasStyle = CanvasStyleDefault::polished;
    bool m_autoGenerateProxies = true;
    int m_proxyMaxEdge = 720;
    bool m_previewUsesOriginal = false;
    bool m_mediaBinUsesGrid = true;
    bool m_showTimelineAnimationPanel = false;
    bool m_showKeyframeGhost = true;
    int m_keyframeGhostCount = 1;
    QString m_transcriptLanguageID = QStringLiteral("auto");
    bool m_captionStyleAppliesToAll = true;
    CaptionApplyMode m_captionApplyMode = CaptionApplyMode::replaceExisting;
    std::set<TimelineToolbarSection> m_hiddenToolbarSections;
    SavedList<SavedCaptionStyle> m_savedCaptionStyles;
    SavedList<SavedExportPreset> m_savedExportPresets;
    std::optional<ExportSettings> m_lastExportSettings;
    bool m_hideSystemCursorWhileRecording = false;
    double m_defaultCursorScale = 1.02;
    CursorLook m_defaultCursorLook = CursorLook::system;
    QString m_exportFolderDisplayPath = QStringLiteral("Ask every time");
};

} // namespace velotrine
