#pragma once

#include "Core/Models/MediaReference.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QToolButton;

namespace velotrine {

class BreadcrumbTextButton;
class CapsuleGlyphButton;
class GlyphHitButton;
class LucideIcon;
class MediaBinBodyView;
class MediaBinController;
class MediaLibraryPreviewPanel;
class VelotrineSecondaryButton;

// The media section of the editor's left sidebar: the toolbar (Import, Voiceover, Generate,
// New folder, the search and the kind chips with Grid and List), the breadcrumb, the preview
// of the focused item when the panel is tall enough, and the body. It holds no model: every
// value comes from the bin controller and the editor's state, every change goes back through
// them. Made anew each time the section opens (the bin's first-shown step runs then). Main
// thread.
class MediaBinPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPreviewReservedHeight = 128 + 96;
    static constexpr int kPreviewMinimumHeight = 52;

    MediaBinPanel(MediaBinController& bin, std::function<void(const MediaReference&)> onRemove, QWidget* parent);

    MediaBinBodyView* body() const { return m_body; }
    MediaLibraryPreviewPanel* preview() const { return m_preview; }
    // The height the preview may take for a panel height: max(0, height − 224).
    static int availablePreviewHeight(int panelHeight);

    // Parts, for tests and the window's look.
    QAbstractButton* importButton() const;
    QToolButton* voiceoverButton() const { return m_voiceover; }
    QToolButton* generateButton() const { return m_generate; }
    GlyphHitButton* newFolderButton() const { return m_newFolder; }
    GlyphHitButton* backButton() const { return m_back; }
    LucideIcon* folderIcon() const { return m_folderIcon; }
    QLineEdit* searchField() const { return m_search; }
    QProgressBar* importProgress() const { return m_progress; }
    // The root button, then one per breadcrumb segment.
    QList<BreadcrumbTextButton*> breadcrumbButtons() const;
    CapsuleGlyphButton* filterChip(int index) const;
    CapsuleGlyphButton* gridButton() const { return m_gridButton; }
    CapsuleGlyphButton* listButton() const { return m_listButton; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeActionRow();
    QWidget* makeSearchField();
    QWidget* makeFilterRow();
    QWidget* makeBreadcrumbBar();
    void sync();
    void syncBreadcrumb();
    void syncPreview();
    // Voiceover and Generate drop their titles (Generate first) when the row is too narrow.
    void fitActionRow();

    MediaBinController& m_bin;
    QScrollArea* m_scroll = nullptr;
    VelotrineSecondaryButton* m_import = nullptr;
    QToolButton* m_voiceover = nullptr;
    QToolButton* m_generate = nullptr;
    GlyphHitButton* m_newFolder = nullptr;
    QProgressBar* m_progress = nullptr;
    QLineEdit* m_search = nullptr;
    QList<CapsuleGlyphButton*> m_chips;
    CapsuleGlyphButton* m_gridButton = nullptr;
    CapsuleGlyphButton* m_listButton = nullptr;
    GlyphHitButton* m_back = nullptr;
    LucideIcon* m_folderIcon = nullptr;
    QHBoxLayout* m_crumbs = nullptr;
    QList<BreadcrumbTextButton*> m_crumbButtons;
    std::optional<QString> m_crumbFolder;
    bool m_crumbsBuilt = false;
    MediaLibraryPreviewPanel* m_preview = nullptr;
    MediaBinBodyView* m_body = nullptr;
    bool m_recording = false;
};

} // namespace velotrine
