#pragma once

#include "Features/Export/Sheet/ExportGraphicsPreviewFactory.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;

namespace velotrine {

class ExportSheetModel;
class PreviewMediaPlayer;

// The finished export: the file (and its web copy with its size), a preview by the kind of
// file (the movie plays once with sound, stills and graphics are shown), and buttons that
// reveal the files, open the file or its folder, or close the dialog. A web copy that failed
// says so under the header.
class ExportResultView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { movie, still, webGraphic, savedFile };
    using PlayerFactory = std::function<std::unique_ptr<PreviewMediaPlayer>()>;

    // An empty player factory makes the FFmpeg preview player; an empty graphics factory takes
    // the installed one (ExportGraphicsPreviews).
    ExportResultView(ExportSheetModel& model, PlayerFactory players, GraphicsPreviewFactory graphics = {},
        QWidget* parent = nullptr);
    ~ExportResultView() override;

    // By the file's extension, whatever its case.
    static Kind kind(const QString& path);
    // "Open in Browser", "Open JSON" or "Open File"; none for a movie.
    static std::optional<QString> openButtonTitle(const QString& path);
    static QString savedFileTitle(const QString& path);
    static QString savedFileDetail(const QString& path);

    PreviewMediaPlayer* player() const { return m_player.get(); }
    // Stops and drops the player (the dialog is closing).
    void releasePlayer();
    QAbstractButton* doneButton() const { return m_done; }
    QWidget* previewArea() const { return m_preview; }

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildPreview();
    QWidget* buildButtons();
    void startPreview();

    ExportSheetModel& m_model;
    PlayerFactory m_players;
    GraphicsPreviewFactory m_graphics;
    QString m_path;
    std::unique_ptr<PreviewMediaPlayer> m_player;
    QWidget* m_preview = nullptr;
    QWidget* m_spinner = nullptr;
    QAbstractButton* m_done = nullptr;
    bool m_started = false;
};

} // namespace velotrine
