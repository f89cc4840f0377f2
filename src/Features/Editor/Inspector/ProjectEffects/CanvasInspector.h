#pragma once

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSettingGroup.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/ProjectEffects/CanvasInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectInspector.h"
#include "Features/Editor/Style/CanvasGradientEditor.h"
#include "Features/Editor/Style/InAppColorSelector.h"

#include <QHash>
#include <QPointer>

class QAbstractButton;
class QMenu;

namespace velotrine {

class InspectorCaption;
class InspectorFormCard;
class InspectorSlider;
class InspectorSliderGesture;
class InspectorToggleRow;

// The canvas inspector: "Canvas" (the export size, clipping to the frame, the polished
// frame of the recording), "Canvas background" (the kind, its colour or gradient, corners,
// blur and the media with its choosers and menus) and "Guides" (rulers, guides, snapping,
// the guide presets). It keeps no copy of the canvas: every edit leaves as a whole copy
// through onChange, or for a drag of a slider, the colour's hue strip or a gradient stop
// through the live road. File work leaves through the host's callbacks; the reveal entries
// reveal the Backgrounds folder even without one. Rows that depend on the kind or the
// project are built once per open section and shown or hidden. Main thread.
class CanvasInspector final : public ProjectEffectInspector<CanvasInspectorInputs> {
    Q_OBJECT

public:
    explicit CanvasInspector(const CanvasInspectorInputs& inputs, QWidget* parent = nullptr);
    ~CanvasInspector() override;

    void prepareForRemoval() override;

    // The rows, for tests and the gallery; null while their section is closed.
    QString exportSizeText() const;
    InspectorToggleRow* toggle(CanvasInspectorEdits::Toggle toggle) const;
    InspectorSlider* slider(CanvasInspectorEdits::Slider slider) const;
    InspectorSettingGroup* polishedGroup() const { return m_polishedGroup; }
    InspectorSettingGroup* mediaGroup() const { return m_mediaGroup; }
    InspectorMenuField* styleField() const { return m_styleField; }
    QMenu* styleMenu() const { return m_styleMenu; }
    InAppColorSelector* colorSelector() const { return m_color; }
    CanvasGradientEditor* gradientEditor() const { return m_gradient; }
    // "File" with the media's name, or the hint in its place.
    QWidget* fileRow() const { return m_fileRow; }
    QString fileName() const;
    InspectorHint* mediaHint() const { return m_mediaHint; }
    InspectorSmallButton* chooseImageButton() const { return m_chooseImage; }
    InspectorSmallButton* wallpaperButton() const { return m_wallpaper; }
    InspectorSmallButton* chooseVideoButton() const { return m_chooseVideo; }
    InspectorSmallButton* libraryButton() const { return m_libraryButton; }
    InspectorSmallButton* projectMediaButton() const { return m_projectMediaButton; }
    QMenu* libraryMenu() const { return m_libraryMenu; }
    QMenu* projectMediaMenu() const { return m_projectMediaMenu; }
    QAbstractButton* presetButton(const QString& title) const;

protected:
    void refresh() override;

private:
    void buildCanvas(InspectorFormCard& card);
    void buildBackground(InspectorFormCard& card);
    void buildGuides(InspectorFormCard& card);
    InspectorToggleRow* makeToggle(CanvasInspectorEdits::Toggle toggle, const QString& title, const QString& help);
    InspectorSlider* makeSlider(CanvasInspectorEdits::Slider slider);
    InspectorSmallButton* makeAction(const QString& title, std::function<void()> action);
    void fillLibraryMenu();
    void fillProjectMediaMenu();
    void revealLibrary();
    void change(const CanvasSettings& edited);
    void beginDrag();
    void step(const CanvasSettings& edited);
    void finishDrag();

    ProjectEffectLiveDrag<CanvasSettings> m_drag;
    QMenu* m_styleMenu;
    QMenu* m_libraryMenu;
    QMenu* m_projectMediaMenu;

    QPointer<InspectorCaption> m_exportSize;
    QHash<int, QPointer<InspectorToggleRow>> m_toggles;
    QHash<int, QPointer<InspectorSlider>> m_sliders;
    QHash<int, QPointer<InspectorSliderGesture>> m_gestures;
    QPointer<InspectorSettingGroup> m_polishedGroup;
    QPointer<InspectorMenuField> m_styleField;
    QPointer<InAppColorSelector> m_color;
    QPointer<CanvasGradientEditor> m_gradient;
    QPointer<InspectorSettingGroup> m_mediaGroup;
    QPointer<QWidget> m_fileRow;
    QPointer<InspectorCaption> m_fileName;
    QPointer<InspectorHint> m_mediaHint;
    QPointer<InspectorSmallButton> m_chooseImage;
    QPointer<InspectorSmallButton> m_wallpaper;
    QPointer<InspectorSmallButton> m_chooseVideo;
    QPointer<InspectorSmallButton> m_libraryButton;
    QPointer<InspectorSmallButton> m_projectMediaButton;
    QList<QPointer<QAbstractButton>> m_presets;
};

} // namespace velotrine
