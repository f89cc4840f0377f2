#pragma once

#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/Sheet/ExportSheetModel.h"

#include <QRectF>
#include <QUuid>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace velotrine {

class AppState;
class EditorSession;
class VoiceoverSpeech;

// Makes the editor's sheets from what the editor hands each. The editor presents what it
// gets window-modal, deletes it when it closes, and closes it itself when its flag drops.
// A sheet calls its callbacks on the main thread.
class EditorSheetFactory {
public:
    virtual ~EditorSheetFactory() = default;

    virtual QDialog* exportSheet(ExportSheetModel::Inputs inputs, QWidget* parent) = 0;
    // Places a generated voiceover at the playhead of the window's `session`, inside its open
    // compound group, calls `onPlaced` with its clip, closes.
    virtual QDialog* voiceoverSheet(
        const EditorSession& session, std::function<void(const QUuid& clipID)> onPlaced, QWidget* parent)
        = 0;
    // `channels` is bound: every change of the ticks goes to `setChannels`.
    virtual QDialog* pasteClipPropertiesSheet(ClipPropertyChannels channels, int targetCount,
        std::function<void(ClipPropertyChannels)> setChannels, std::function<void()> onPaste,
        std::function<void()> onCancel, QWidget* parent)
        = 0;
    // `draft` is bound: every edit goes to `setDraft`.
    virtual QDialog* renameBookmarkSheet(const QString& draft, std::function<void(const QString&)> setDraft,
        std::function<void()> onCancel, std::function<void()> onSave, QWidget* parent)
        = 0;
    virtual QDialog* cropEditorSheet(const QString& packageURL, const VelotrineProject& project, double playhead,
        std::function<void(const QRectF& rect, double cropPixelAspect)> onApply, std::function<void()> onCancel,
        QWidget* parent)
        = 0;
    virtual QDialog* layerCropEditorSheet(const QString& packageURL, const MediaReference& media,
        const TimelineClip& clip, double playhead, double canvasAspect,
        std::function<void(const TimelineClip& edited)> onApply, std::function<void()> onCancel, QWidget* parent)
        = 0;
};

// The running program's: the export, voiceover, paste-properties, rename and crop sheets.
class DefaultEditorSheetFactory final : public EditorSheetFactory {
public:
    struct Services {
        // Pauses the editor window's preview when the export sheet shows; none: the sheet's
        // own default.
        std::function<void()> pausePlayback;
        // The application's one open-settings action (the voiceover sheet's key setup).
        std::function<void()> openSettings;
        // What the voiceover sheet speaks with; none: the system voices and the ElevenLabs
        // service, made on first use.
        std::shared_ptr<VoiceoverSpeech> speech;
    };

    DefaultEditorSheetFactory(AppState& app, Services services);
    ~DefaultEditorSheetFactory() override;

    QDialog* exportSheet(ExportSheetModel::Inputs inputs, QWidget* parent) override;
    QDialog* voiceoverSheet(
        const EditorSession& session, std::function<void(const QUuid& clipID)> onPlaced, QWidget* parent) override;
    QDialog* pasteClipPropertiesSheet(ClipPropertyChannels channels, int targetCount,
        std::function<void(ClipPropertyChannels)> setChannels, std::function<void()> onPaste,
        std::function<void()> onCancel, QWidget* parent) override;
    QDialog* renameBookmarkSheet(const QString& draft, std::function<void(const QString&)> setDraft,
        std::function<void()> onCancel, std::function<void()> onSave, QWidget* parent) override;
    QDialog* cropEditorSheet(const QString& packageURL, const VelotrineProject& project, double playhead,
        std::function<void(const QRectF& rect, double cropPixelAspect)> onApply, std::function<void()> onCancel,
        QWidget* parent) override;
    QDialog* layerCropEditorSheet(const QString& packageURL, const MediaReference& media, const TimelineClip& clip,
        double playhead, double canvasAspect, std::function<void(const TimelineClip& edited)> onApply,
        std::function<void()> onCancel, QWidget* parent) override;

private:
    AppState& m_app;
    Services m_services;
};

} // namespace velotrine
