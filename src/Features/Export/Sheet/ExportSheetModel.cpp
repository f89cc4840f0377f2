#include "Features/Export/Sheet/ExportSheetModel.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Export/ExportPixelSize.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Export/ExportAudioMixer.h"
#include "Features/Export/Sheet/ExportFormatChoice.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <algorithm>
#include <utility>

namespace velotrine {

namespace {

constexpr double kShortestRangeSeconds = 0.08;

template <typename T, typename Signal> void assign(ExportSheetModel* model, T& field, const T& value, Signal signal)
{
    if (field == value)
        return;
    field = value;
    emit(model->*signal)();
}

} // namespace

ExportSheetModel::ExportSheetModel(Inputs inputs, QObject* parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
{
    const std::optional<ExportSettings> remembered
        = m_inputs.editorSettings ? m_inputs.editorSettings->lastExportSettings() : std::nullopt;
    m_settings = ExportSheetOpening::initialSettings(m_inputs.project, remembered);
    m_sizePreset = ExportSizeRules::initialPreset(m_inputs.project, m_settings.width, m_settings.height);
    m_sizeTab = ExportSizeRules::group(m_sizePreset);
    m_fileName = ExportSheetOpening::initialFileName(m_inputs.project.metadata.title, m_inputs.playAreaRange);
    m_includeSystemAudio = ExportAudioDefaults::includesSystemAudio(m_inputs.project);
    m_includeMicrophone = ExportAudioDefaults::includesMicrophone(m_inputs.project);
    m_includeClickSounds = ExportAudioDefaults::includesClickSounds(m_inputs.project);
    m_exportPlayAreaOnly = m_inputs.playAreaRange.has_value();
    m_outputTab = ExportSheetOpening::initialOutputTab(m_settings);
    m_createOptimizedCopy = defaults().boolValue(QString::fromLatin1(kCreateOptimizedCopyKey));
}

UserDefaults& ExportSheetModel::defaults() const
{
    return m_inputs.defaults ? *m_inputs.defaults : UserDefaults::standard();
}

void ExportSheetModel::setSettings(const ExportSettings& settings)
{
    assign(this, m_settings, settings, &ExportSheetModel::settingsChanged);
}
void ExportSheetModel::setFileName(const QString& name)
{
    assign(this, m_fileName, name, &ExportSheetModel::fileNameChanged);
}
void ExportSheetModel::setIncludeSystemAudio(bool on)
{
    assign(this, m_includeSystemAudio, on, &ExportSheetModel::includeSystemAudioChanged);
}
void ExportSheetModel::setIncludeMicrophone(bool on)
{
    assign(this, m_includeMicrophone, on, &ExportSheetModel::includeMicrophoneChanged);
}
void ExportSheetModel::setIncludeClickSounds(bool on)
{
    assign(this, m_includeClickSounds, on, &ExportSheetModel::includeClickSoundsChanged);
}
void ExportSheetModel::setExportPlayAreaOnly(bool on)
{
    assign(this, m_exportPlayAreaOnly, on, &ExportSheetModel::exportPlayAreaOnlyChanged);
}
void ExportSheetModel::setExportSelectedLayers(bool on)
{
    assign(this, m_exportSelectedLayers, on, &ExportSheetModel::exportSelectedLayersChanged);
}
void ExportSheetModel::setErrorText(const std::optional<QString>& text)
{
    assign(this, m_errorText, text, &ExportSheetModel::errorTextChanged);
}
void ExportSheetModel::setAspectLocked(bool locked)
{
    assign(this, m_aspectLocked, locked, &ExportSheetModel::aspectLockedChanged);
}
void ExportSheetModel::setSizeTab(ExportSizeGroup tab)
{
    assign(this, m_sizeTab, tab, &ExportSheetModel::sizeTabChanged);
}
void ExportSheetModel::setBusy(bool busy) { assign(this, m_busy, busy, &ExportSheetModel::busyChanged); }
void ExportSheetModel::setSizePreset(ExportSizePreset preset)
{
    assign(this, m_sizePreset, preset, &ExportSheetModel::sizePresetChanged);
}
void ExportSheetModel::setOutputTab(ExportOutputTab tab)
{
    assign(this, m_outputTab, tab, &ExportSheetModel::outputTabChanged);
}

void ExportSheetModel::setActivePresetID(const std::optional<QUuid>& id)
{
    assign(this, m_activePresetID, id, &ExportSheetModel::activePresetIDChanged);
}
void ExportSheetModel::setShowAdvancedFormat(bool shown)
{
    assign(this, m_showAdvancedFormat, shown, &ExportSheetModel::showAdvancedFormatChanged);
}

void ExportSheetModel::setCreateOptimizedCopy(bool on)
{
    defaults().setValue(QString::fromLatin1(kCreateOptimizedCopyKey), on);
    assign(this, m_createOptimizedCopy, on, &ExportSheetModel::createOptimizedCopyChanged);
}

void ExportSheetModel::setExportChapters(bool on)
{
    ExportSettings next = m_settings;
    next.exportChapters = on;
    setSettings(next);
}

void ExportSheetModel::setLoopGraphics(bool on)
{
    ExportSettings next = m_settings;
    next.loopGraphics = on;
    setSettings(next);
}

void ExportSheetModel::setBitrateMbps(double mbps)
{
    ExportSettings next = m_settings;
    next.bitrateMbps = mbps;
    setSettings(next);
}

void ExportSheetModel::setWebCopy(const std::optional<QString>& path, const std::optional<std::int64_t>& byteCount)
{
    if (m_optimizedOutputPath == path && m_optimizedByteCount == byteCount)
        return;
    m_optimizedOutputPath = path;
    m_optimizedByteCount = byteCount;
    emit webCopyChanged();
}

void ExportSheetModel::setSucceeded(const QString& outputPath)
{
    m_outputPath = outputPath;
    assign(this, m_didSucceed, true, &ExportSheetModel::didSucceedChanged);
}

void ExportSheetModel::sheetAppeared()
{
    setSizeTab(ExportSizeRules::group(m_sizePreset));
    if (m_sizePreset == ExportSizePreset::matchCanvas)
        applySizePreset(ExportSizePreset::matchCanvas);
}

void ExportSheetModel::chooseOutputTab(ExportOutputTab tab)
{
    if (tab == m_outputTab)
        return;
    setOutputTab(tab);
    ExportSettings next = m_settings;
    ExportFormatChoice::syncToOutputTab(next, tab);
    setSettings(next);
}

void ExportSheetModel::clickFormatCard(ExportSettings::Container container)
{
    if (ExportFormatChoice::cardExceedsLimit(m_settings, container, m_outputTab, exportDuration())) {
        setErrorText(ExportFormatChoice::overLimitCardError());
        return;
    }
    setErrorText(std::nullopt);
    ExportSettings next = m_settings;
    ExportFormatChoice::selectFormat(next, container, m_outputTab);
    setSettings(next);
}

void ExportSheetModel::applySizePreset(ExportSizePreset preset)
{
    setSizePreset(preset);
    if (preset == ExportSizePreset::custom)
        return;
    setSizeTab(ExportSizeRules::group(preset));
    ExportSettings next = m_settings;
    ExportSizeRules::applyPresetToSettings(preset, next, m_inputs.project);
    setSettings(next);
}

void ExportSheetModel::typeWidth(std::int64_t value) { typeSide(value, true); }
void ExportSheetModel::typeHeight(std::int64_t value) { typeSide(value, false); }

void ExportSheetModel::typeSide(std::int64_t value, bool width)
{
    ExportSettings next = m_settings;
    std::int64_t& typed = width ? next.width : next.height;
    std::int64_t& other = width ? next.height : next.width;
    const std::int64_t side = ExportSizeRules::typedSide(value);
    if (m_aspectLocked && typed > 0)
        other = ExportSizeRules::lockedSide(side, typed, other);
    typed = side;
    setSettings(next);
    setSizePreset(ExportSizePreset::custom);
}

void ExportSheetModel::submitFileName() { setFileName(ExportSheetOpening::cleanedFileName(m_fileName)); }

void ExportSheetModel::chooseQuality(ExportSettings::QualityProfile quality)
{
    ExportSettings next = m_settings;
    next.applyQualityProfile(quality);
    setSettings(next);
    if (quality == ExportSettings::QualityProfile::lossless)
        applySizePreset(ExportSizePreset::matchCapture);
    else if (m_sizePreset == ExportSizePreset::matchCapture)
        applySizePreset(ExportSizePreset::matchCanvas);
}

void ExportSheetModel::chooseSizeTab(ExportSizeGroup tab)
{
    if (tab == m_sizeTab)
        return;
    setSizeTab(tab);
    const QList<ExportSizePreset> listed = ExportSizeRules::presets(tab);
    if (!listed.contains(m_sizePreset) && !listed.isEmpty())
        applySizePreset(listed.first());
}

void ExportSheetModel::chooseCodec(ExportSettings::Codec codec)
{
    if (codec == m_settings.codec)
        return;
    ExportSettings next = m_settings;
    next.codec = codec;
    const bool proRes = codec == ExportSettings::Codec::proRes422 || codec == ExportSettings::Codec::proRes4444;
    if (proRes) {
        next.container = ExportSettings::Container::mov;
        next.quality = ExportSettings::QualityProfile::lossless;
    }
    setSettings(next);
    if (proRes)
        setShowAdvancedFormat(true);
}

void ExportSheetModel::chooseContainer(ExportSettings::Container container)
{
    const bool proRes
        = m_settings.codec == ExportSettings::Codec::proRes422 || m_settings.codec == ExportSettings::Codec::proRes4444;
    if (proRes)
        return; // the picker is off while ProRes decides the container
    ExportSettings next = m_settings;
    next.container = container;
    setSettings(next);
}

void ExportSheetModel::applyExportPreset(const ExportSettings& settings, const std::optional<QUuid>& id)
{
    ExportSettings next = settings;
    next.exportRange.reset();
    setSettings(next);
    setSizePreset(ExportSizeRules::initialPreset(m_inputs.project, next.width, next.height));
    setSizeTab(ExportSizeRules::group(m_sizePreset));
    setOutputTab(ExportSheetOpening::initialOutputTab(next));
    setActivePresetID(id);
}

void ExportSheetModel::deleteSavedExportPreset(const QUuid& id)
{
    if (m_inputs.editorSettings)
        m_inputs.editorSettings->deleteSavedExportPreset(id);
    if (m_activePresetID == id)
        setActivePresetID(std::nullopt);
}

QList<BuiltInExportPreset> ExportSheetModel::builtInExportPresets() const
{
    const auto make = [](ExportSettings::QualityProfile quality, std::int64_t width, std::int64_t height) {
        ExportSettings settings;
        settings.applyQualityProfile(quality);
        settings.width = width;
        settings.height = height;
        return settings;
    };
    const QSize canvas = ExportSizeRules::canvasSize(m_inputs.project);
    return {
        { QStringLiteral("Web 720"), make(ExportSettings::QualityProfile::web, 1280, 720) },
        { QStringLiteral("YouTube 1080"), make(ExportSettings::QualityProfile::high, 1920, 1080) },
        { QStringLiteral("High \u00B7 Canvas"),
            make(ExportSettings::QualityProfile::high, canvas.width(), canvas.height()) },
    };
}

bool ExportSheetModel::exportPresetMatches(const ExportSettings& preset) const
{
    return m_settings.quality == preset.quality && m_settings.container == preset.container
        && m_settings.codec == preset.codec && m_settings.width == preset.width && m_settings.height == preset.height;
}

bool ExportSheetModel::isBuiltInPresetSelected(const BuiltInExportPreset& preset) const
{
    return !m_activePresetID && exportPresetMatches(preset.settings);
}

QString ExportSheetModel::proposedPresetName() const { return ExportSheetTexts::qualityTitle(m_settings.quality); }

QSize ExportSheetModel::resolvedExportSize() const
{
    return ExportSizeRules::resolvedExportSize(m_sizePreset, m_settings, m_inputs.project);
}

QSize ExportSheetModel::outputPixelSize() const
{
    const QSize base = resolvedExportSize();
    const QSize pixels = ExportEncoder::exportPixelSize(
        base.width(), base.height(), m_inputs.project.canvas, m_inputs.project, m_settings.quality);
    return evenEncodedSize(pixels.width(), pixels.height());
}

double ExportSheetModel::exportDuration() const
{
    return ExportFormatChoice::exportDuration(m_inputs.project, m_inputs.playAreaRange, m_exportPlayAreaOnly);
}

bool ExportSheetModel::animationDurationExceedsLimit() const
{
    return ExportFormatChoice::exceedsAnimationLimit(m_settings, exportDuration());
}

bool ExportSheetModel::canExport() const
{
    return !m_busy && !m_fileName.trimmed().isEmpty() && !animationDurationExceedsLimit();
}

std::optional<MediaRange> ExportSheetModel::exportRange() const
{
    if (!m_exportPlayAreaOnly || !m_inputs.playAreaRange)
        return std::nullopt;
    const double lo = std::min(m_inputs.playAreaRange->start.seconds, m_inputs.playAreaRange->end.seconds);
    const double hi = std::max(m_inputs.playAreaRange->start.seconds, m_inputs.playAreaRange->end.seconds);
    if (!(hi - lo > kShortestRangeSeconds))
        return std::nullopt;
    return MediaRange { MediaTime(lo), MediaTime(hi) };
}

ExportSettings ExportSheetModel::exportSettingsForRun() const
{
    ExportSettings e = m_settings;
    const QSize base = resolvedExportSize();
    e.width = base.width();
    e.height = base.height();
    const QSize pixels = outputPixelSize();
    e.width = pixels.width();
    e.height = pixels.height();
    e.exportRange = exportRange();
    e.container = ExportSheetTexts::outputContainer(e);
    return e;
}

std::optional<QString> ExportSheetModel::oversizeError() const
{
    const QSize pixels = outputPixelSize();
    if (pixels.width() <= ExportSizeRules::kMaxSide && pixels.height() <= ExportSizeRules::kMaxSide)
        return std::nullopt;
    return QStringLiteral("This export would be %1 \u00D7 %2 pixels. Choose a size of at most %3 pixels on each side.")
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(ExportSizeRules::kMaxSide);
}

bool ExportSheetModel::saveExportPreset(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return false;
    ExportSettings preset = m_settings;
    const QSize pixels = outputPixelSize();
    preset.width = pixels.width();
    preset.height = pixels.height();
    preset.exportRange.reset();
    if (!m_inputs.editorSettings)
        return false;
    m_inputs.editorSettings->saveExportPreset(trimmed, preset);
    return true;
}

void ExportSheetModel::commitRememberedSettings(const ExportSettings& settings)
{
    ExportSettings remembered = settings;
    remembered.exportRange.reset();
    if (m_inputs.onSettingsCommitted)
        m_inputs.onSettingsCommitted(remembered);
    if (m_inputs.editorSettings)
        m_inputs.editorSettings->setLastExportSettings(remembered);
}

} // namespace velotrine

#include "moc_ExportSheetModel.cpp"
