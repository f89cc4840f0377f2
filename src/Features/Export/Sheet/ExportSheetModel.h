#pragma once

#include "Core/Models/ExportSettings.h"
#include "Core/Models/MediaTime.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/Sheet/ExportSheetOpening.h"
#include "Features/Export/Sheet/ExportSizePreset.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

class EditorSettingsStore;
class UserDefaults;

// One of the three presets every project offers.
struct BuiltInExportPreset {
    QString name; // also the chip's identity
    ExportSettings settings;
};

// The state of one export dialog, without widgets. It opens from the project and what the
// previous export remembered; the widgets read it and call its user-intent methods, which
// run the reactions (opening and presets set fields without any).
class ExportSheetModel : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        VelotrineProject project;
        QString packageURL;
        std::optional<MediaRange> playAreaRange;
        double stillFrameTime = 0;
        QSet<QUuid> selectedLayerIDs;
        std::function<void(const ExportSettings&)> onSettingsCommitted;
        EditorSettingsStore* editorSettings = nullptr; // not owned; may be null
        UserDefaults* defaults = nullptr; // not owned; null: UserDefaults::standard()
    };

    static constexpr const char* kCreateOptimizedCopyKey = "velotrine.export.createOptimizedCopy";

    explicit ExportSheetModel(Inputs inputs, QObject* parent = nullptr);

    const Inputs& inputs() const { return m_inputs; }
    const VelotrineProject& project() const { return m_inputs.project; }

    const ExportSettings& settings() const { return m_settings; }
    ExportSizePreset sizePreset() const { return m_sizePreset; }
    ExportSizeGroup sizeTab() const { return m_sizeTab; }
    const QString& fileName() const { return m_fileName; }
    bool includeSystemAudio() const { return m_includeSystemAudio; }
    bool includeMicrophone() const { return m_includeMicrophone; }
    bool includeClickSounds() const { return m_includeClickSounds; }
    bool exportPlayAreaOnly() const { return m_exportPlayAreaOnly; }
    bool exportSelectedLayers() const { return m_exportSelectedLayers; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool didSucceed() const { return m_didSucceed; }
    const std::optional<QString>& outputPath() const { return m_outputPath; }
    bool aspectLocked() const { return m_aspectLocked; }
    ExportOutputTab outputTab() const { return m_outputTab; }
    bool isBusy() const { return m_busy; }
    bool showAdvancedFormat() const { return m_showAdvancedFormat; }
    const std::optional<QUuid>& activePresetID() const { return m_activePresetID; }
    bool createOptimizedCopy() const { return m_createOptimizedCopy; }
    const std::optional<QString>& optimizedOutputPath() const { return m_optimizedOutputPath; }
    const std::optional<std::int64_t>& optimizedByteCount() const { return m_optimizedByteCount; }
    UserDefaults& defaults() const;

    // Plain setters: no reaction runs.
    void setSettings(const ExportSettings& settings);
    void setFileName(const QString& name);
    void setIncludeSystemAudio(bool on);
    void setIncludeMicrophone(bool on);
    void setIncludeClickSounds(bool on);
    void setExportPlayAreaOnly(bool on);
    void setExportSelectedLayers(bool on);
    void setErrorText(const std::optional<QString>& text);
    void setAspectLocked(bool locked);
    void setSizeTab(ExportSizeGroup tab);
    void setBusy(bool busy);
    void setSucceeded(const QString& outputPath);
    void setWebCopy(const std::optional<QString>& path, const std::optional<std::int64_t>& byteCount);
    void setShowAdvancedFormat(bool shown);
    // Written through to the user defaults, so the next dialog and the next launch keep it.
    void setCreateOptimizedCopy(bool on);
    void setExportChapters(bool on);
    void setLoopGraphics(bool on);
    void setBitrateMbps(double mbps);

    // What the user does.
    void sheetAppeared();
    void chooseOutputTab(ExportOutputTab tab);
    void clickFormatCard(ExportSettings::Container container);
    void applySizePreset(ExportSizePreset preset);
    void typeWidth(std::int64_t value);
    void typeHeight(std::int64_t value);
    void submitFileName();
    // The quality profile, then the canvas or capture size it goes with.
    void chooseQuality(ExportSettings::QualityProfile quality);
    // Opens a size tab; a preset outside it gives way to the tab's first one.
    void chooseSizeTab(ExportSizeGroup tab);
    // ProRes takes MOV and the lossless quality and keeps the codec block open.
    void chooseCodec(ExportSettings::Codec codec);
    void chooseContainer(ExportSettings::Container container);
    // A whole choice at once, without its range and without running any reaction.
    void applyExportPreset(const ExportSettings& settings, const std::optional<QUuid>& id);
    void deleteSavedExportPreset(const QUuid& id);
    // The preset's name trimmed; a blank one saves nothing. Saves the output pixel size and
    // no range. Returns whether something was saved.
    bool saveExportPreset(const QString& name);

    // Derived.
    QList<BuiltInExportPreset> builtInExportPresets() const;
    // Same quality, container, codec, width and height.
    bool exportPresetMatches(const ExportSettings& preset) const;
    bool isBuiltInPresetSelected(const BuiltInExportPreset& preset) const;
    // The name the save-preset alert proposes: the quality's title.
    QString proposedPresetName() const;
    QSize resolvedExportSize() const;
    QSize outputPixelSize() const;
    double exportDuration() const;
    bool animationDurationExceedsLimit() const;
    bool canExport() const;
    // The range a run exports: the play area, ordered, when it is on and longer than 0.08 s.
    std::optional<MediaRange> exportRange() const;
    // The settings a run writes with: the output pixel size, the range, ProRes in MOV.
    ExportSettings exportSettingsForRun() const;
    // The refusal of an output past the encoders' bound, or none.
    std::optional<QString> oversizeError() const;

    // Stores the settings without their range for the project and as the last export's.
    void commitRememberedSettings(const ExportSettings& settings);

signals:
    void settingsChanged();
    void sizePresetChanged();
    void sizeTabChanged();
    void fileNameChanged();
    void includeSystemAudioChanged();
    void includeMicrophoneChanged();
    void includeClickSoundsChanged();
    void exportPlayAreaOnlyChanged();
    void exportSelectedLayersChanged();
    void errorTextChanged();
    void didSucceedChanged();
    void aspectLockedChanged();
    void outputTabChanged();
    void busyChanged();
    void showAdvancedFormatChanged();
    void activePresetIDChanged();
    void createOptimizedCopyChanged();
    void webCopyChanged();

private:
    void setSizePreset(ExportSizePreset preset);
    void setOutputTab(ExportOutputTab tab);
    void setActivePresetID(const std::optional<QUuid>& id);
    void typeSide(std::int64_t value, bool width);

    Inputs m_inputs;
    ExportSettings m_settings;
    ExportSizePreset m_sizePreset = ExportSizePreset::custom;
    ExportSizeGroup m_sizeTab = ExportSizeGroup::match;
    QString m_fileName;
    bool m_includeSystemAudio = false;
    bool m_includeMicrophone = false;
    bool m_includeClickSounds = false;
    bool m_exportPlayAreaOnly = false;
    bool m_exportSelectedLayers = false;
    std::optional<QString> m_errorText;
    bool m_didSucceed = false;
    std::optional<QString> m_outputPath;
    bool m_aspectLocked = true;
    ExportOutputTab m_outputTab = ExportOutputTab::video;
    bool m_busy = false;
    bool m_showAdvancedFormat = false;
    std::optional<QUuid> m_activePresetID;
    bool m_createOptimizedCopy = false;
    std::optional<QString> m_optimizedOutputPath;
    std::optional<std::int64_t> m_optimizedByteCount;
};

} // namespace velotrine
