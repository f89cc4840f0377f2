#pragma once

#include "Core/Models/TextClipStyle.h"

#include "App/DesignSystem/Inspector/InspectorMenuField.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"

#include <QMenu>

#include <QPointer>

namespace velotrine {

class InspectorFormCard;
class TextClipInspectorModel;
struct TextInspectorShown;

// The text inspector's "Motion": how the text comes in and goes out, each with its
// duration (hidden for "None", which keeps the stored duration). Rows live while the
// section is open.
class TextMotionSection {
public:
    explicit TextMotionSection(TextClipInspectorModel& model);

    void build(InspectorFormCard& card);
    void refresh(const TextInspectorShown& shown);

    enum class End { entrance, exit };
    InspectorMenuField* styleField(End end) const { return m_rows[int(end)].style; }
    QMenu* styleMenu(End end) const { return m_rows[int(end)].menu; }
    InspectorSlider* durationSlider(End end) const { return m_rows[int(end)].duration; }

    static constexpr double kDurationLower = 0.1;
    static constexpr double kDurationUpper = 5.0;
    static constexpr double kDurationStep = 0.05;

private:
    struct Rows {
        QPointer<InspectorMenuField> style;
        QPointer<QMenu> menu;
        QPointer<InspectorSlider> duration;
    };

    TextClipInspectorModel& m_model;
    Rows m_rows[2];
};

} // namespace velotrine
