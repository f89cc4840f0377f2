#include "Features/Export/Sheet/ExportSheetModel.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Export/ExportPixelSize.h"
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
