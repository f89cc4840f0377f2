#include "Core/EditorSettingsStore.h"

#include "Core/Utilities/Bookmark.h"
#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/ParsedJson.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/Uuid.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

const QString kAskEveryTime = QStringLiteral("Ask every time");

QString key(const char* name) { return QString::fromLatin1(name); }

template <typename E> QStringList namesOf(const std::set<E>& values)
{
    QStringList names;
    for (E value : values)
        names.append(enumName(value));
    return names;
}

template <typename E> std::set<E> knownMembers(const QStringList& names)
{
    std::set<E> members;
    for (const QString& name : names) {
        if (const auto value = enumFromName<E>(name))
            members.insert(*value);
    }
    return members;
}

} // namespace

std::set<TrackKind> EditorSettingsStore::defaultMainLinkageTracks()
{
    return { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio, TrackKind::interactionSounds,
        TrackKind::overlays, TrackKind::captions, TrackKind::images, TrackKind::broll, TrackKind::music,
        TrackKind::soundEffects, TrackKind::effects };
}

CursorLook EditorSettingsStore::loadedCursorLook(const std::optional<QString>& stored)
{
    const std::optional<CursorLook> look = stored ? enumFromName<CursorLook>(*stored) : std::nullopt;
    if (!look)
        return CursorLook::system;
    // Older names read as in a project (one remap for both); looks a preference never holds
    // (the drag looks, custom, the brand hand) fall back to the system cursor.
    const CursorLook current = currentCursorLook(*look);
    switch (current) {
    case CursorLook::pointer:
    case CursorLook::macCursor:
    case CursorLook::windows:
    case CursorLook::handPointer:
    case CursorLook::handPixel:
    case CursorLook::brandPointer1:
    case CursorLook::brandPointer2:
    case CursorLook::brandPointer3:
    case CursorLook::zephyrcut:
    case CursorLook::ring:
    case CursorLook::system:
    case CursorLook::hand3d:
        return current;
    default:
        return CursorLook::system;
    }
}

int EditorSettingsStore::loadedProxyMaxEdge(long long stored)
{
    if (stored == 0)
        return 720;
    if (stored <= 600)
        return 540;
    if (stored <= 900)
        return 720;
    return 1080;
}

EditorSettingsStore::EditorSettingsStore(UserDefaults& defaults, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_hooks(std::move(hooks))
{
    const auto boolOr = [&](const char* name, bool fallback) {
        return m_defaults.contains(key(name)) ? m_defaults.boolValue(key(name)) : fallback;
    };
    m_rippleEditsEnabled = boolOr(rippleKey, true);
    m_snapEnabled = boolOr(snapKey, true);
    m_mainLinkageEnabled = boolOr(linkageKey, true);
    const auto tracks = m_defaults.stringArrayValue(key(linkageTracksKey));
    m_mainLinkageTracks = tracks ? knownMembers<TrackKind>(*tracks) : defaultMainLinkageTracks();
    m_defaultSmartZoomPreset
        = enumFromName<SmartZoomPreset>(m_defaults.stringValue(key(smartZoomKey)).value_or(QString()))
              .value_or(SmartZoomPreset::balanced);
    m_defaultCanvasStyle = m_defaults.stringValue(key(canvasStyleKey)) == QStringLiteral("raw")
        ? CanvasStyleDefault::raw
        : CanvasStyleDefault::polished;
    m_autoGenerateProxies = boolOr(autoProxyKey, true);
    m_proxyMaxEdge = loadedProxyMaxEdge(m_defaults.integerValue(key(proxyMaxEdgeKey)));
    m_previewUsesOriginal = boolOr(previewOriginalKey, false);
    m_mediaBinUsesGrid = boolOr(mediaBinGridKey, true);
    m_showTimelineAnimationPanel = boolOr(animationPanelKey, false);
    m_showKeyframeGhost = boolOr(keyframeGhostKey, true);
    m_keyframeGhostCount = int(std::clamp<long long>(m_defaults.integerValue(key(keyframeGhostCountKey)), 1, 10));
    const QString language = m_defaults.stringValue(key(transcriptLanguageKey)).value_or(QString());
    m_transcriptLanguageID = language.isEmpty() ? QStringLiteral("auto") : language;
    m_captionStyleAppliesToAll = boolOr(captionStyleAllKey, true);
    m_captionApplyMode = m_defaults.stringValue(key(captionApplyModeKey)) == QStringLiteral("addAbove")
        ? CaptionApplyMode::addAbove
        : CaptionApplyMode::replaceExisting;
    const auto hidden = m_defaults.stringArrayValue(key(hiddenTimelineToolbarKey));
    m_hiddenToolbarSections
        = hidden ? knownMembers<TimelineToolbarSection>(*hidden) : std::set<TimelineToolbarSection> {};
    m_appearanceMode = enumFromName<AppearanceMode>(m_defaults.stringValue(key(appearanceKey)).value_or(QString()))
                           .value_or(AppearanceMode::dark);
    if (const auto data = m_defaults.dataValue(key(savedCaptionStylesKey)))
        m_savedCaptionStyles = SavedList<SavedCaptionStyle>::fromData(*data);
    if (const auto data = m_defaults.dataValue(key(exportPresetsKey)))
        m_savedExportPresets = SavedList<SavedExportPreset>::fromData(*data);
    if (const auto data = m_defaults.dataValue(key(lastExportSettingsKey))) {
        std::shared_ptr<const ParsedJson> document;
        try {
            document = ParsedJson::parse(*data);
        } catch (const JsonError&) {
        }
        if (document && document->rootIsObject()) {
            try {
                m_lastExportSettings = ExportSettings::fromJson(JsonReader::rootOf(document));
            } catch (const JsonError&) {
                m_lastExportSettings.reset(); // settings that do not decode read as none
            }
        }
    }
    m_hideSystemCursorWhileRecording = boolOr(hideSystemCursorKey, false);
    const double scale = m_defaults.doubleValue(key(defaultCursorScaleKey));
    m_defaultCursorScale = (scale == 0 || std::isnan(scale)) ? 1.02 : std::clamp(scale, 0.6, 2.5);
    m_defaultCursorLook = loadedCursorLook(m_defaults.stringValue(key(defaultCursorLookKey)));

    const auto folder = resolvedExportDirectory();
    m_exportFolderDisplayPath = folder ? *folder : kAskEveryTime;
    syncAppearancePalette();
}

void EditorSettingsStore::writeBool(const char* name, bool value) { m_defaults.setValue(key(name), value); }

// Each setter writes its key even when nothing changed, and signals only a change.
#define VELOTRINE_ASSIGN(field, value, write, signal)                                                                  \
    do {                                                                                                               \
        const bool changed = !(field == (value));                                                                      \
        field = (value);                                                                                               \
        write;                                                                                                         \
        if (changed)                                                                                                   \
            emit signal();                                                                                             \
    } while (false)

void EditorSettingsStore::setAppearanceMode(AppearanceMode mode)
{
    VELOTRINE_ASSIGN(
        m_appearanceMode, mode, m_defaults.setValue(key(appearanceKey), enumName(mode)), appearanceModeChanged);
    syncAppearancePalette();
}

void EditorSettingsStore::setRippleEditsEnabled(bool enabled)
{
    VELOTRINE_ASSIGN(m_rippleEditsEnabled, enabled, writeBool(rippleKey, enabled), rippleEditsEnabledChanged);
}

void EditorSettingsStore::setSnapEnabled(bool enabled)
{
    VELOTRINE_ASSIGN(m_snapEnabled, enabled, writeBool(snapKey, enabled), snapEnabledChanged);
}

void EditorSettingsStore::setMainLinkageEnabled(bool enabled)
{
    VELOTRINE_ASSIGN(m_mainLinkageEnabled, enabled, writeBool(linkageKey, enabled), mainLinkageEnabledChanged);
}

void EditorSettingsStore::setMainLinkageTracks(const std::set<TrackKind>& tracks)
{
    VELOTRINE_ASSIGN(m_mainLinkageTracks, tracks, m_defaults.setValue(key(linkageTracksKey), namesOf(tracks)),
        mainLinkageTracksChanged);
}

void EditorSettingsStore::setDefaultSmartZoomPreset(SmartZoomPreset preset)
{
    VELOTRINE_ASSIGN(m_defaultSmartZoomPreset, preset, m_defaults.setValue(key(smartZoomKey), enumName(preset)),
        defaultSmartZoomPresetChanged);
}

void EditorSettingsStore::setDefaultCanvasStyle(CanvasStyleDefault style)
{
    VELOTRINE_ASSIGN(m_defaultCanvasStyle, style, m_defaults.setValue(key(canvasStyleKey), enumName(style)),
        defaultCanvasStyleChanged);
}

void EditorSettingsStore::setAutoGenerateProxies(bool enabled)
{
    VELOTRINE_ASSIGN(m_autoGenerateProxies, enabled, writeBool(autoProxyKey, enabled), autoGenerateProxiesChanged);
}

void EditorSettingsStore::setProxyMaxEdge(int pixels)
{
    VELOTRINE_ASSIGN(m_proxyMaxEdge, pixels, m_defaults.setValue(key(proxyMaxEdgeKey), pixels), proxyMaxEdgeChanged);
}

void EditorSettingsStore::setPreviewUsesOriginal(bool enabled)
{
    VELOTRINE_ASSIGN(
        m_previewUsesOriginal, enabled, writeBool(previewOriginalKey, enabled), previewUsesOriginalChanged);
}

void EditorSettingsStore::setMediaBinUsesGrid(bool enabled)
{
    VELOTRINE_ASSIGN(m_mediaBinUsesGrid, enabled, writeBool(mediaBinGridKey, enabled), mediaBinUsesGridChanged);
}

void EditorSettingsStore::setShowTimelineAnimationPanel(bool shown)
{
    VELOTRINE_ASSIGN(
        m_showTimelineAnimationPanel, shown, writeBool(animationPanelKey, shown), showTimelineAnimationPanelChanged);
}

void EditorSettingsStore::setShowKeyframeGhost(bool shown)
{
    VELOTRINE_ASSIGN(m_showKeyframeGhost, shown, writeBool(keyframeGhostKey, shown), showKeyframeGhostChanged);
}

void EditorSettingsStore::setKeyframeGhostCount(int count)
{
    const int clamped = std::clamp(count, 1, 10);
    VELOTRINE_ASSIGN(m_keyframeGhostCount, clamped, m_defaults.setValue(key(keyframeGhostCountKey), clamped),
        keyframeGhostCountChanged);
}

void EditorSettingsStore::setTranscriptLanguageID(const QString& language)
{
    VELOTRINE_ASSIGN(m_transcriptLanguageID, language, m_defaults.setValue(key(transcriptLanguageKey), language),
        transcriptLanguageIDChanged);
}

void EditorSettingsStore::setCaptionStyleAppliesToAll(bool enabled)
{
    VELOTRINE_ASSIGN(
        m_captionStyleAppliesToAll, enabled, writeBool(captionStyleAllKey, enabled), captionStyleAppliesToAllChanged);
}

void EditorSettingsStore::setCaptionApplyMode(CaptionApplyMode mode)
{
    VELOTRINE_ASSIGN(m_captionApplyMode, mode, m_defaults.setValue(key(captionApplyModeKey), enumName(mode)),
        captionApplyModeChanged);
}

void EditorSettingsStore::setHiddenTimelineToolbarSections(const std::set<TimelineToolbarSection>& sections)
{
    VELOTRINE_ASSIGN(m_hiddenToolbarSections, sections, persistHiddenTimelineToolbarSections(),
        hiddenTimelineToolbarSectionsChanged);
}

void EditorSettingsStore::setTimelineToolbarSectionVisible(TimelineToolbarSection section, bool visible)
{
    std::set<TimelineToolbarSection> sections = m_hiddenToolbarSections;
    if (visible)
        sections.erase(section);
    else
        sections.insert(section);
    setHiddenTimelineToolbarSections(sections);
}

void EditorSettingsStore::setSavedCaptionStyles(const QList<SavedCaptionStyle>& styles)
{
    VELOTRINE_ASSIGN(m_savedCaptionStyles.entries, styles, persistSavedCaptionStyles(), savedCaptionStylesChanged);
}

void EditorSettingsStore::setSavedExportPresets(const QList<SavedExportPreset>& presets)
{
    VELOTRINE_ASSIGN(m_savedExportPresets.entries, presets, persistSavedExportPresets(), savedExportPresetsChanged);
}

void EditorSettingsStore::setLastExportSettings(const std::optional<ExportSettings>& settings)
{
    VELOTRINE_ASSIGN(m_lastExportSettings, settings, persistLastExportSettings(), lastExportSettingsChanged);
}

void EditorSettingsStore::setHideSystemCursorWhileRecording(bool hide)
{
    VELOTRINE_ASSIGN(m_hideSystemCursorWhileRecording, hide, writeBool(hideSystemCursorKey, hide),
        hideSystemCursorWhileRecordingChanged);
}

void EditorSettingsStore::setDefaultCursorScale(double scale)
{
    VELOTRINE_ASSIGN(
        m_defaultCursorScale, scale, m_defaults.setValue(key(defaultCursorScaleKey), scale), defaultCursorScaleChanged);
}

void EditorSettingsStore::setDefaultCursorLook(CursorLook look)
{
    VELOTRINE_ASSIGN(m_defaultCursorLook, look, m_defaults.setValue(key(defaultCursorLookKey), enumName(look)),
        defaultCursorLookChanged);
}

#undef VELOTRINE_ASSIGN

void EditorSettingsStore::persistHiddenTimelineToolbarSections()
{
    QStringList names = namesOf(m_hiddenToolbarSections);
    names.sort();
    m_defaults.setValue(key(hiddenTimelineToolbarKey), names);
}

void EditorSettingsStore::persistSavedCaptionStyles()
{
    m_defaults.setValue(key(savedCaptionStylesKey), m_savedCaptionStyles.toData());
}

void EditorSettingsStore::persistSavedExportPresets()
{
    m_defaults.setValue(key(exportPresetsKey), m_savedExportPresets.toData());
}

void EditorSettingsStore::persistLastExportSettings()
{
    if (!m_lastExportSettings) {
        m_defaults.remove(key(lastExportSettingsKey));
        return;
    }
    m_defaults.setValue(
        key(lastExportSettingsKey), QJsonDocument(m_lastExportSettings->toJson()).toJson(QJsonDocument::Compact));
}

void EditorSettingsStore::syncAppearancePalette()
{
    if (!QCoreApplication::instance() || !m_hooks.syncAppearance)
        return;
    m_hooks.syncAppearance(m_appearanceMode);
}

void EditorSettingsStore::saveCaptionStyle(const QString& name, const TextClipStyle& style)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    SavedCaptionStyle saved { makeUuid(), trimmed, style, QDateTime::currentDateTimeUtc() };
    saved.style.text = QStringLiteral("Subtitle");
    saved.style.pathClipID.reset();
    saved.style.pathOffset = 0;
    saved.style.wordTimings.clear();
    QList<SavedCaptionStyle> styles = m_savedCaptionStyles.entries;
    styles.prepend(saved);
    setSavedCaptionStyles(styles);
}

void EditorSettingsStore::deleteSavedCaptionStyle(const QUuid& id)
{
    SavedList<SavedCaptionStyle> remaining = m_savedCaptionStyles;
    remaining.removeId(id);
    m_savedCaptionStyles.kept = remaining.kept;
    setSavedCaptionStyles(remaining.entries);
}

void EditorSettingsStore::saveExportPreset(const QString& name, const ExportSettings& settings)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    ExportSettings withoutRange = settings;
    withoutRange.exportRange.reset();
    QList<SavedExportPreset> presets = m_savedExportPresets.entries;
    presets.prepend(SavedExportPreset { makeUuid(), trimmed, withoutRange, QDateTime::currentDateTimeUtc() });
    if (presets.size() > maxSavedExportPresets)
        presets.resize(maxSavedExportPresets);
    setSavedExportPresets(presets);
}

void EditorSettingsStore::deleteSavedExportPreset(const QUuid& id)
{
    SavedList<SavedExportPreset> remaining = m_savedExportPresets;
    remaining.removeId(id);
    m_savedExportPresets.kept = remaining.kept;
    setSavedExportPresets(remaining.entries);
}

std::optional<QString> EditorSettingsStore::resolvedExportDirectory() const
{
    if (const auto data = m_defaults.dataValue(key(exportBookmarkKey))) {
        const auto resolved = resolveBookmark(*data);
        if (!resolved)
            return std::nullopt;
        return resolved->path; // a stale bookmark is not renewed
    }
    return m_defaults.stringValue(key(exportPathKey));
}

void EditorSettingsStore::refreshExportFolderDisplayPath()
{
    const auto folder = resolvedExportDirectory();
    const QString display = folder ? *folder : kAskEveryTime;
    if (display == m_exportFolderDisplayPath)
        return;
    m_exportFolderDisplayPath = display;
    emit exportFolderDisplayPathChanged();
}

void EditorSettingsStore::chooseExportFolder()
{
    if (!m_hooks.chooseFolder)
        return;
    const auto chosen = m_hooks.chooseFolder(
        QStringLiteral("Choose"), QStringLiteral("Default folder for exports (Export can still ask each time)"));
    if (!chosen || chosen->isEmpty())
        return;
    if (const auto bookmark = makeBookmark(*chosen))
        m_defaults.setValue(key(exportBookmarkKey), *bookmark);
    m_defaults.setValue(key(exportPathKey), *chosen);
    refreshExportFolderDisplayPath();
}

void EditorSettingsStore::rememberExportFolder(const QString& path)
{
    if (path.isEmpty())
        return;
    if (m_defaults.contains(key(exportBookmarkKey))) {
        if (const auto bookmark = makeBookmark(path))
            m_defaults.setValue(key(exportBookmarkKey), *bookmark);
        else
            m_defaults.remove(key(exportBookmarkKey));
    }
    m_defaults.setValue(key(exportPathKey), path);
    refreshExportFolderDisplayPath();
}

void EditorSettingsStore::resetExportFolder()
{
    m_defaults.remove(key(exportBookmarkKey));
    m_defaults.remove(key(exportPathKey));
    refreshExportFolderDisplayPath();
}

void EditorSettingsStore::revealExportFolder()
{
    if (const auto folder = resolvedExportDirectory(); folder && m_hooks.revealFolder)
        m_hooks.revealFolder(*folder);
}

} // namespace velotrine

#include "moc_EditorSettingsStore.cpp"
