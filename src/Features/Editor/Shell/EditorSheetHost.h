#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace velotrine {

class EditorController;
class EditorSheetFactory;

// Presents the editor's sheets over its window while their state says so: export,
// voiceover generation, paste properties, crop (one sheet per route identity), bookmark
// rename and the media bin's new folder. A sheet the user closes clears its state; a state that clears closes its
// sheet.
class EditorSheetHost : public QObject {
    Q_OBJECT

public:
    EditorSheetHost(EditorController& controller, EditorSheetFactory& factory, QWidget* window);

    QDialog* exportSheet() const { return m_export; }
    QDialog* voiceoverSheet() const { return m_voiceover; }
    QDialog* pasteSheet() const { return m_paste; }
    QDialog* cropSheet() const { return m_crop; }
    QDialog* renameSheet() const { return m_rename; }
    QDialog* newMediaFolderSheet() const { return m_newMediaFolder; }

    void sync();

private:
    void present(
        QPointer<QDialog>& slot, bool wanted, const std::function<QDialog*()>& make, std::function<void()> dismissed);
    QDialog* makeCropSheet();

    EditorController& m_controller;
    EditorSheetFactory& m_factory;
    QWidget* m_window;
    QPointer<QDialog> m_export;
    QPointer<QDialog> m_voiceover;
    QPointer<QDialog> m_paste;
    QPointer<QDialog> m_crop;
    QString m_cropRouteID;
    QPointer<QDialog> m_rename;
    QPointer<QDialog> m_newMediaFolder;
};

} // namespace velotrine
