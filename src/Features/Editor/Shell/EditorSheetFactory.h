#pragma once

#include "Core/Commands/ClipPropertyChannels.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/Export/Sheet/ExportSheetModel.h"

#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace velotrine {

// Makes the editor's sheets from what the editor hands each. The editor presents what it
// gets window-modal, deletes it when it closes, and closes it itself when its flag drops.
// A sheet calls its callbacks on the main thread.
class EditorSheetFactory {
public:
    virtual ~EditorSheetFactory() = default;

    virtual QDialog* exportSheet(ExportSheetModel::Inputs inputs, QWidget* parent) = 0;
    // Places a generated voiceover at the playhead, calls `onPlaced` with its clip, closes.
    virtual QDialog* voiceoverSheet(double playheadSeconds, std::optional<QUuid> editingCompoundID,
        std::function<void(const QUuid& clipID)> onPlaced, QWidget* parent)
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
    virtual QDialog* cropEditorSheet(const QString& packagePath, const VelotrineProject& project, double playhead,
        std::function<void(const QRectF& rect, double cropPixelAspect)> onApply, std::function<void()> onCancel,
        QWidget* parent)
        = 0;
    virtual QDialog* layerCropEditorSheet(const QString& packagePath, const MediaReference& media,
        const TimelineClip& clip, double playhead, double canvasAspect,
        std::function<void(const TimelineClip& edited)> onApply, std::function<void()> onCancel, QWidget* parent)
        = 0;
};

// The running program's: the export, paste-properties, rename and crop sheets, and a
// stand-in for the voiceover sheet that shows what it was handed and offers its callback
// as a button.
class DefaultEditorSheetFactory final : public EditorSheetFactory {
public:
    // `pausePlayback` pauses the editor window's preview when the export sheet shows; none:
    // the sheet's own default.
    explicit DefaultEditorSheetFactory(std::function<void()> pausePlayback = {})
        : m_pausePlayback(std::move(pausePlayback))
    {
    }

    QDialog* exportSheet(ExportSheetModel::Inputs inputs, QWidget* parent) override;
    QDialog* voiceoverSheet(double playheadSeconds, std::optional<QUuid> editingCompoundID,
        std::function<void(const QUuid& clipID)> onPlaced, QWidget* parent) override;
    QDialog* pasteClipPropertiesSheet(ClipPropertyChannels channels, int targetCount,
        std::function<void(ClipPropertyChannels)> setChannels, std::function<void()> onPaste,
        std::function<void()> onCancel, QWidget* parent) override;
    QDialog* renameBookmarkSheet(const QString& draft, std::function<void(const QString&)> setDraft,
        std::function<void()> onCancel, std::function<void()> onSave, QWidget* parent) override;
    QDialog* cropEditorSheet(const QString& packagePath, const VelotrineProject& project, double playhead,
        std::function<void(const QRectF& rect, double cropPixelAspect)> onApply, std::function<void()> onCancel,
        QWidget* parent) override;
    QDialog* layerCropEditorSheet(const QString& packagePath, const MediaReference& media, const TimelineClip& clip,
        double playhead, double canvasAspect, std::function<void(const TimelineClip& edited)> onApply,
        std::function<void()> onCancel, QWidget* parent) override;

private:
    std::function<void()> m_pausePlayback;
};

} // namespace velotrine
