#pragma once

#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "App/DesignSystem/Inspector/InspectorToggleRow.h"
#include "App/DesignSystem/InspectorChipGrid.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/ProjectEffects/CursorLookChip.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectInspector.h"

#include <QHash>
#include <QPointer>

#include <optional>

class QAbstractButton;
class QMenu;

namespace velotrine {

class InspectorCaption;
class InspectorFormCard;
class InspectorHint;
class InspectorSettingGroup;
class InspectorSliderGesture;

// The cursor inspector: one section "Cursor" with "Show cursor", the look chips, the custom
// image row, the size, the click feedback with its colour swatches and the auto-hide. It
// keeps no copy of the settings: every edit leaves as a whole copy through onChange, a
// slider drag through the live road. The one file work it does itself is the custom image:
// the chooser or a file of the drop-in Cursors folder is copied into the package (on this
// thread) and then reported; a failed copy reports nothing and is logged. Earlier images are
// never deleted, so undo can bring them back. Main thread.
class CursorInspector final : public ProjectEffectInspector<CursorInspectorInputs> {
    Q_OBJECT

public:
    explicit CursorInspector(const CursorInspectorInputs& inputs, QWidget* parent = nullptr);
    ~CursorInspector() override;

    void prepareForRemoval() override;

    // The rows, for tests and the gallery; null while the section is closed.
    InspectorToggleRow* showCursorToggle() const { return m_visible; }
    QList<CursorLookChip*> chips() const;
    CursorLookChip* chip(CursorLook look) const;
    InspectorChipGrid* chipGrid() const { return m_grid; }
    QWidget* customImageRow() const { return m_customRow; }
    QString customImageName() const;
    InspectorSmallButton* libraryButton() const { return m_libraryButton; }
    InspectorSmallButton* uploadButton() const { return m_upload; }
    QMenu* libraryMenu() const { return m_libraryMenu; }
    InspectorSlider* sizeSlider() const { return m_size; }
    InspectorToggleRow* clickHighlightToggle() const { return m_highlight; }
    InspectorToggleRow* clickRingToggle() const { return m_ring; }
    QWidget* highlightColorRow() const { return m_colorRow; }
    QList<QAbstractButton*> swatches() const;
    std::optional<int> selectedSwatch() const;
    InspectorToggleRow* autoHideToggle() const { return m_autoHide; }
    InspectorSlider* hideAfterSlider() const { return m_hideAfter; }
    // Why nothing here applies to a take whose pointer is in the picture; hidden otherwise.
    InspectorHint* pointerInPictureNote() const { return m_pointerInPictureNote; }
    // How many chip pictures were drawn (not taken from the inspector's own cache).
    int drawnChipPictures() const { return m_drawnPictures; }

protected:
    void refresh() override;

private:
    void build(InspectorFormCard& card);
    QWidget* buildLook();
    QWidget* buildClickFeedback();
    QWidget* buildAutoHide();
    InspectorToggleRow* makeToggle(const QString& title, std::function<CursorEnhancement(bool on)> edit);
    InspectorSliderGesture* bindSlider(InspectorSlider* slider, std::function<CursorEnhancement(double)> edit);
    void chipClicked(CursorLook look);
    void refreshChips();
    void fillLibraryMenu();
    void pickCustomCursor();
    void applyLibraryCursor(const QString& file);
    void change(const CursorEnhancement& edited);

    ProjectEffectLiveDrag<CursorEnhancement> m_drag;
    QMenu* m_libraryMenu;
    // The chip pictures drawn so far, by look, custom image and device pixel ratio.
    QHash<QString, CursorLookChip::Picture> m_pictures;
    int m_drawnPictures = 0;

    QPointer<InspectorHint> m_pointerInPictureNote;
    QPointer<InspectorToggleRow> m_visible;
    QPointer<InspectorChipGrid> m_grid;
    QList<QPointer<CursorLookChip>> m_chips;
    QPointer<QWidget> m_customRow;
    QPointer<InspectorCaption> m_customName;
    QPointer<InspectorSmallButton> m_libraryButton;
    QPointer<InspectorSmallButton> m_upload;
    QPointer<InspectorSlider> m_size;
    QPointer<InspectorSliderGesture> m_sizeGesture;
    QPointer<InspectorToggleRow> m_highlight;
    QPointer<InspectorToggleRow> m_ring;
    QPointer<QWidget> m_colorRow;
    QList<QPointer<QAbstractButton>> m_swatches;
    QPointer<InspectorToggleRow> m_autoHide;
    QPointer<InspectorSlider> m_hideAfter;
    QPointer<InspectorSliderGesture> m_hideAfterGesture;
};

} // namespace velotrine
