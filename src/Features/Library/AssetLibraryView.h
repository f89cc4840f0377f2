#pragma once

#include "Core/Models/MediaReference.h"
#include "Features/Library/AssetLibraryViewState.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace velotrine {

class AssetListModel;
class AssetListView;
class AssetRowDelegate;
class EmptyStateView;
class MediaBinPreviewCache;
class MediaLibraryPreviewPanel;
class TransientNoticeBanner;
class VelotrineSecondaryButton;

// The user-wide asset library as the library window's Assets page (`page`) or the editor's
// Assets panel (`panel`, which adds add-to-timeline and a preview of the focused asset): the
// search, the category filters, Import, Generate and the file manager, the list with drag out
// and drop in, and the remove and rename dialogs. The list, the files and every change belong
// to the store; this view holds only its AssetLibraryViewState. Main thread.
class AssetLibraryView : public QWidget {
    Q_OBJECT

public:
    enum class Style { page, panel };

    // Makes the generate sheet: the kind and prompt it starts with, and what it reports.
    using GenerateSheetFactory = std::function<QDialog*(QWidget* parent, GeneratedAudioKind initialKind,
        const QString& initialPrompt, std::function<void(const AssetLibraryItem&)> onCreated)>;

    AssetLibraryView(AssetLibraryStore& store, Style style,
        std::function<void(const AssetLibraryItem&)> onAddToTimeline = {}, QWidget* parent = nullptr);
    ~AssetLibraryView() override;

    // The application's Settings window, for the generate sheet's "Settings…".
    static void setOpenSettingsAction(std::function<void()> action);
    // Replaces the sheet of this view (tests).
    void setGenerateSheetFactory(GenerateSheetFactory factory) { m_sheetFactory = std::move(factory); }

    Style style() const { return m_style; }
    AssetLibraryViewState& viewState() const { return *m_state; }
    AssetListModel& listModel() const { return *m_model; }
    AssetListView* list() const { return m_list; }
    EmptyStateView* emptyState() const { return m_empty; }
    QLineEdit* searchField() const { return m_search; }
    QWidget* importButton() const { return m_import; }
    QWidget* generateButton() const { return m_generate; }
    QWidget* revealButton() const { return m_reveal; }
    QWidget* spinner() const { return m_spinner; }
    // The panel's preview row (the preview and its divider); none on the page.
    QWidget* previewPanel() const { return m_preview; }
    MediaLibraryPreviewPanel* mediaPreview() const { return m_mediaPreview; }
    // This view's own previews: the page and the panel never share them.
    MediaBinPreviewCache& previewCache() const { return *m_previewCache; }
    QMessageBox* removeDialog() const { return m_removeBox; }
    QDialog* renameDialog() const { return m_renameDialog; }
    QDialog* generateSheet() const { return m_sheet; }
    // How many times this view dropped its previews (on every revision after it appeared and
    // after a removal).
    int previewInvalidations() const;

    // The notice of a failed move, import, removal or rename.
    TransientNoticeBanner* failureNotice() const { return m_notice; }

    // The item as a media reference: its id, path, duration and size; not external.
    static MediaReference mediaReference(const AssetLibraryItem& item);
    // The folder the item's previews load from: the library root when the store accepts the
    // item's path, else none (nothing of it is read).
    QString previewRoot(const AssetLibraryItem& item) const;

    // The context menu of a row, as built for it now (tests read its actions).
    QMenu* makeContextMenu(const AssetLibraryItem& item, QWidget* parent);
    // Import through the file chooser, with the filter's category preferred.
    void pickFiles();
    void importFiles(const QStringList& files);
    void openGenerateSheet();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPageHeader();
    QWidget* buildToolbar();
    QWidget* buildFilterRow();
    QWidget* buildSearchField(bool compact);
    void syncList();
    void syncBusy();
    void syncPreview();
    void syncRemoveDialog();
    void syncRenameDialog();
    void syncGenerateSheet();
    void onRowEntered(const QModelIndex& index);
    void onRowClicked(const QModelIndex& index);
    void showContextMenu(const QPoint& position);
    // A change the store refused: the notice says what and why for a few seconds.
    void showFailure(const QString& what, const std::exception& error);

    AssetLibraryStore& m_store;
    Style m_style;
    std::function<void(const AssetLibraryItem&)> m_onAdd;
    AssetLibraryViewState* m_state = nullptr;
    AssetListModel* m_model = nullptr;
    AssetRowDelegate* m_delegate = nullptr;
    AssetListView* m_list = nullptr;
    EmptyStateView* m_empty = nullptr;
    QStackedWidget* m_listArea = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_import = nullptr;
    QWidget* m_generate = nullptr;
    QWidget* m_reveal = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_preview = nullptr;
    MediaLibraryPreviewPanel* m_mediaPreview = nullptr;
    MediaBinPreviewCache* m_previewCache = nullptr;
    mutable QHash<QUuid, bool> m_pathAccepted; // by item id, for this revision
    QList<QWidget*> m_filterButtons;
    QPointer<QMessageBox> m_removeBox;
    QPointer<QDialog> m_renameDialog;
    QPointer<QDialog> m_sheet;
    GenerateSheetFactory m_sheetFactory;
    TransientNoticeBanner* m_notice = nullptr;
    QTimer* m_noticeTimer = nullptr;
    bool m_appeared = false;
    bool m_emptyWasLibraryEmpty = false;
    QPoint m_lastClick; // in the list's viewport
};

} // namespace velotrine
