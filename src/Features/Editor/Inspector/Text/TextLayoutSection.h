#pragma once

#include "App/DesignSystem/Inspector/InspectorHint.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSmallButton.h"
#include "Features/Editor/Inspector/Text/TextAnchorPad.h"

#include <QPointer>

namespace velotrine {

class InspectorFormCard;
class TextClipInspectorModel;
struct TextInspectorShown;

// The text inspector's "Layout": how the box follows its text, where it sits and how big it
// is, and its rotation, opacity, tilt and flips. Rows live while the section is open; both
// width ranges are built and the one of the clip's kind shows.
class TextLayoutSection {
public:
    explicit TextLayoutSection(TextClipInspectorModel& model);

    void build(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    InspectorSegmentedPicker* boxPicker() const { return m_box; }
    InspectorHint* boxHint() const { return m_boxHint; }
    TextAnchorPad* anchorPad() const { return m_pad; }
    InspectorSlider* xSlider() const { return m_x; }
    InspectorSlider* ySlider() const { return m_y; }
    // The width row of the clip's kind.
    InspectorSlider* widthSlider() const;
    InspectorSlider* heightSlider() const { return m_height; }
    InspectorSlider* paddingSlider() const { return m_padding; }
    InspectorHint* paddingHint() const { return m_paddingHint; }
    InspectorSlider* rotateSlider() const { return m_rotate; }
    InspectorSlider* opacitySlider() const { return m_opacity; }
    InspectorSlider* tiltXSlider() const { return m_tiltX; }
    InspectorSlider* tiltYSlider() const { return m_tiltY; }
    InspectorSlider* perspectiveSlider() const { return m_perspective; }
    InspectorSmallButton* resetButton() const { return m_reset; }
    InspectorSmallButton* flipHButton() const { return m_flipH; }
    InspectorSmallButton* flipVButton() const { return m_flipV; }
    InspectorHint* keyframeHint() const { return m_keyHint; }

private:
    TextClipInspectorModel& m_model;
    bool m_caption = false;
    QPointer<InspectorSegmentedPicker> m_box;
    QPointer<InspectorHint> m_boxHint;
    QPointer<TextAnchorPad> m_pad;
    QPointer<InspectorSlider> m_x;
    QPointer<InspectorSlider> m_y;
    QPointer<InspectorSlider> m_captionWidth;
    QPointer<InspectorSlider> m_titleWidth;
    QPointer<InspectorSlider> m_height;
    QPointer<InspectorSlider> m_padding;
    QPointer<InspectorHint> m_paddingHint;
    QPointer<InspectorSlider> m_rotate;
    QPointer<InspectorSlider> m_opacity;
    QPointer<InspectorSlider> m_tiltX;
    QPointer<InspectorSlider> m_tiltY;
    QPointer<InspectorSlider> m_perspective;
    QPointer<InspectorSmallButton> m_reset;
    QPointer<InspectorSmallButton> m_flipH;
    QPointer<InspectorSmallButton> m_flipV;
    QPointer<InspectorHint> m_keyHint;
};

} // namespace velotrine
