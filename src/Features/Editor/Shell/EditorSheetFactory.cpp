#include "Features/Editor/Shell/EditorSheetFactory.h"

#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/Uuid.h"
#include "Features/Editor/Framing/CropEditorSheet.h"
#include "Features/Editor/Framing/LayerCropEditorSheet.h"
#include "Features/Editor/Inspector/PasteClipPropertiesSheet.h"
#include "Features/Editor/Inspector/RenameBookmarkSheet.h"
#include "Features/Editor/Shell/EditorSheetPlaceholder.h"
#include "Features/Export/Sheet/ExportSheet.h"
#include "Features/Export/Sheet/ExportSheetEngine.h"

#include <QDir>
#include <QFileInfo>

namespace velotrine {

namespace {

QString seconds(double value) { return fixedQText(value, 2) + QStringLiteral(" s"); }

} // namespace

QDialog* DefaultEditorSheetFactory::exportSheet(ExportSheetModel::Inputs inputs, QWidget* parent)
{
    ExportSheet::Services services;
    services.pausePlayback = m_pausePlayback;
    return new ExportSheet(std::move(inputs), std::move(services), parent);
}

QDialog* DefaultEditorSheetFactory::voiceoverSheet(double playheadSeconds, std::optional<QUuid> editingCompoundID,
    std::function<void(const QUuid& clipID)> onPlaced, QWidget* parent)
{
    auto* sheet = new EditorSheetPlaceholder(QStringLiteral("Generate Voiceover"), parent);
    sheet->addLine(QStringLiteral("Speech generated from a script is placed at ") + seconds(playheadSeconds)
        + (editingCompoundID ? QStringLiteral(" inside the open group.") : QStringLiteral(".")));
    sheet->addLine(QStringLiteral("Voice generation is not available in this version."));
    Q_UNUSED(onPlaced);
    sheet->addButton(QStringLiteral("Close"), [sheet] { sheet->reject(); });
    return sheet;
}

QDialog* DefaultEditorSheetFactory::pasteClipPropertiesSheet(ClipPropertyChannels channels, int targetCount,
    std::function<void(ClipPropertyChannels)> setChannels, std::function<void()> onPaste,
    std::function<void()> onCancel, QWidget* parent)
{
    return new PasteClipPropertiesSheet(
        channels, targetCount, std::move(setChannels), std::move(onPaste), std::move(onCancel), parent);
}

QDialog* DefaultEditorSheetFactory::renameBookmarkSheet(const QString& draft,
    std::function<void(const QString&)> setDraft, std::function<void()> onCancel, std::function<void()> onSave,
    QWidget* parent)
{
    return new RenameBookmarkSheet(draft, std::move(setDraft), std::move(onCancel), std::move(onSave), parent);
}

QDialog* DefaultEditorSheetFactory::cropEditorSheet(const QString& packagePath, const VelotrineProject& project,
    double playhead, std::function<void(const QRectF& rect, double cropPixelAspect)> onApply,
    std::function<void()> onCancel, QWidget* parent)
{
    return new CropEditorSheet(packagePath, project, playhead, std::move(onApply), std::move(onCancel), parent);
}

QDialog* DefaultEditorSheetFactory::layerCropEditorSheet(const QString& packagePath, const MediaReference& media,
    const TimelineClip& clip, double playhead, double canvasAspect,
    std::function<void(const TimelineClip& edited)> onApply, std::function<void()> onCancel, QWidget* parent)
{
    return new LayerCropEditorSheet(
        packagePath, media, clip, playhead, canvasAspect, std::move(onApply), std::move(onCancel), parent);
}

} // namespace velotrine
