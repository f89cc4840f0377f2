#include "Features/Editor/Shell/EditorSheetFactory.h"

#include "AI/Providers/ElevenLabsRequests.h"
#include "Features/Editor/Framing/CropEditorSheet.h"
#include "Features/Editor/Framing/LayerCropEditorSheet.h"
#include "Features/Editor/Inspector/PasteClipPropertiesSheet.h"
#include "Features/Editor/Inspector/RenameBookmarkSheet.h"
#include "Features/Editor/Voiceover/GenerateVoiceoverSheet.h"
#include "Features/Editor/Voiceover/VoiceoverSpeech.h"
#include "Features/Export/Sheet/ExportSheet.h"
#include "Features/Export/Sheet/ExportSheetEngine.h"

namespace velotrine {

DefaultEditorSheetFactory::DefaultEditorSheetFactory(AppState& app, Services services)
    : m_app(app)
    , m_services(std::move(services))
{
}

DefaultEditorSheetFactory::~DefaultEditorSheetFactory() = default;

QDialog* DefaultEditorSheetFactory::exportSheet(ExportSheetModel::Inputs inputs, QWidget* parent)
{
    ExportSheet::Services services;
    services.pausePlayback = m_services.pausePlayback;
    return new ExportSheet(std::move(inputs), std::move(services), parent);
}

QDialog* DefaultEditorSheetFactory::voiceoverSheet(
    const EditorSession& session, std::function<void(const QUuid& clipID)> onPlaced, QWidget* parent)
{
    if (!m_services.speech)
        m_services.speech = VoiceoverSpeech::platform(ElevenLabsRequests::serviceBaseURL());
    GenerateVoiceoverSheet::Services services;
    services.model.speech = m_services.speech;
    services.openSettings = m_services.openSettings;
    return new GenerateVoiceoverSheet(session, m_app, { std::move(onPlaced) }, std::move(services), parent);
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

QDialog* DefaultEditorSheetFactory::cropEditorSheet(const QString& packageURL, const VelotrineProject& project,
    double playhead, std::function<void(const QRectF& rect, double cropPixelAspect)> onApply,
    std::function<void()> onCancel, QWidget* parent)
{
    return new CropEditorSheet(packageURL, project, playhead, std::move(onApply), std::move(onCancel), parent);
}

QDialog* DefaultEditorSheetFactory::layerCropEditorSheet(const QString& packageURL, const MediaReference& media,
    const TimelineClip& clip, double playhead, double canvasAspect,
    std::function<void(const TimelineClip& edited)> onApply, std::function<void()> onCancel, QWidget* parent)
{
    return new LayerCropEditorSheet(
        packageURL, media, clip, playhead, canvasAspect, std::move(onApply), std::move(onCancel), parent);
}

} // namespace velotrine
