// The frame of the project-effect inspectors: open sections, the refresh guard and the live
// drag, through the test host.

#include "Features/Editor/Inspector/ProjectEffects/ProjectEffectInspector.h"

#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/Inspector/InspectorSlider.h"
#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Features/Editor/Inspector/InspectorSliderGesture.h"
#include "Features/Editor/Inspector/ProjectEffects/EffectInspectorTestHost.h"

#include <QCheckBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine {
namespace {

struct ProbeEffectValue {
    double amount = 0.5;
    bool flag = false;
    bool operator==(const ProbeEffectValue&) const = default;
};

struct ProbeEffectInputs {
    ProbeEffectValue value;
    std::function<void(const ProbeEffectValue&)> onChange;
    InspectorLiveRoad<ProbeEffectValue> live;
};

// Two sections: "Amount", a slider on the live road, and "Flag", a check box, which (unlike
// the kit's controls) emits on a programmatic change.
class ProbeEffectInspector final : public ProjectEffectInspector<ProbeEffectInputs> {
public:
    explicit ProbeEffectInspector(const ProbeEffectInputs& inputs)
        : ProjectEffectInspector(inputs)
    {
        addSection(QStringLiteral("Amount"), [this](InspectorFormCard& card) {
            ++amountBuilds;
            slider = new InspectorSlider({ QStringLiteral("Amount"), 0, 1, std::nullopt, 2 });
            const auto edited = [this](double amount) {
                ProbeEffectValue value = this->inputs().value;
                value.amount = amount;
                return value;
            };
            gesture = new InspectorSliderGesture(slider,
                { [this] { m_drag.begin(this->inputs().value); },
                    [this, edited](
                        double v) { reportStep(m_drag, edited(v), this->inputs().live, this->inputs().onChange); },
                    [this](double) { reportRelease(m_drag, this->inputs().live); },
                    [this, edited](double v) { report(this->inputs().onChange, edited(v)); } });
            card.addRow(slider);
        });
        addSection(QStringLiteral("Flag"), [this](InspectorFormCard& card) {
            flag = new QCheckBox(QStringLiteral("Flag"));
            QObject::connect(flag, &QCheckBox::toggled, flag, [this](bool on) {
                ProbeEffectValue value = this->inputs().value;
                value.flag = on;
                report(this->inputs().onChange, value);
            });
            card.addRow(flag);
        });
    }

    QPointer<InspectorSlider> slider;
    QPointer<InspectorSliderGesture> gesture;
    QPointer<QCheckBox> flag;
    int amountBuilds = 0;

private:
    void refresh() override
    {
        if (gesture)
            gesture->show(inputs().value.amount);
        if (flag)
            flag->setChecked(inputs().value.flag);
    }

    ProjectEffectLiveDrag<ProbeEffectValue> m_drag;
};

using ProbeHost = test::EffectInspectorTestHost<ProbeEffectInputs, ProbeEffectValue>;
using ProbeKind = ProbeHost::Kind;

struct ProbeRig {
    explicit ProbeRig(bool withLive = true)
        : host(ProbeEffectValue {}, [withLive](const ProbeEffectValue& value, ProbeHost& h) {
            ProbeEffectInputs inputs;
            inputs.value = value;
            inputs.onChange = h.onChange();
            inputs.live = h.live(withLive);
            return inputs;
        })
    {
        view = std::make_unique<ProbeEffectInspector>(host.inputs());
        view->resize(360, 400);
        view->show();
        host.attach(view.get());
    }
    ProbeHost host;
    std::unique_ptr<ProbeEffectInspector> view;
};

TEST(ProjectEffectInspector, SectionsStartOpenInOrderAndReachTheHost)
{
    ProbeRig rig;
    const QList<InspectorAccordion*> sections = rig.view->accordions();
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0]->title(), QStringLiteral("Amount"));
    EXPECT_EQ(sections[1]->title(), QStringLiteral("Flag"));
    for (InspectorAccordion* section : sections) {
        EXPECT_TRUE(section->isExpanded()) << section->title().toStdString();
        EXPECT_NE(section->card(), nullptr);
    }
    ASSERT_TRUE(rig.view->slider && rig.view->flag);
    EXPECT_DOUBLE_EQ(rig.view->slider->value(), 0.5);
    EXPECT_TRUE(rig.host.calls.isEmpty());
}

// A control that emits on a programmatic change must not turn a refresh into an edit: an
// undo handing back an older value would otherwise be written again as a new one.
TEST(ProjectEffectInspector, RefreshesAndRebuiltSectionsReportNothing)
{
    ProbeRig rig;
    rig.host.setValue({ 0.25, true });
    EXPECT_TRUE(rig.view->flag->isChecked());
    rig.host.setValue({ 0.25, false });
    EXPECT_FALSE(rig.view->flag->isChecked());
    EXPECT_TRUE(rig.host.calls.isEmpty());

    // Closing drops the rows; opening builds them again with the current values.
    InspectorAccordion* flagSection = rig.view->accordions()[1];
    flagSection->pressHeader();
    EXPECT_TRUE(rig.view->flag.isNull());
    rig.host.setValue({ 0.25, true });
    flagSection->pressHeader();
    ASSERT_TRUE(rig.view->flag);
    EXPECT_TRUE(rig.view->flag->isChecked());
    EXPECT_TRUE(rig.host.calls.isEmpty());

    // The user's click is one change, whose echo reports nothing more.
    rig.view->flag->click();
    ASSERT_EQ(rig.host.calls.size(), 1);
    EXPECT_EQ(rig.host.calls[0].kind, ProbeKind::change);
    EXPECT_EQ(rig.host.value(), (ProbeEffectValue { 0.25, false }));
}

TEST(ProjectEffectInspector, ADragIsLiveStepsAndOneCommitFromThePressedValue)
{
    ProbeRig rig;
    InspectorSliderTrack* track = rig.view->slider->track();
    ASSERT_GT(track->width(), 100);
    test::dragEffectSliderKnob(track, 10, 4);
    ASSERT_EQ(rig.host.count(ProbeKind::change), 0);
    EXPECT_EQ(rig.host.count(ProbeKind::live), 10);
    ASSERT_EQ(rig.host.count(ProbeKind::commit), 1);
    EXPECT_EQ(rig.host.calls.last().kind, ProbeKind::commit);
    const ProbeHost::Call commit = *rig.host.last(ProbeKind::commit);
    EXPECT_EQ(commit.before, (ProbeEffectValue { 0.5, false }));
    EXPECT_GT(commit.value.amount, 0.55);
    EXPECT_DOUBLE_EQ(rig.view->slider->value(), commit.value.amount);
    EXPECT_FALSE(rig.host.isLive());

    // A second drag starts from what the first one left.
    test::dragEffectSliderKnob(track, 3, -4);
    EXPECT_NEAR(rig.host.last(ProbeKind::commit)->before->amount, commit.value.amount, 1e-9);
}

TEST(ProjectEffectInspector, AHostWithoutALiveRoadGetsEveryStepAsAChange)
{
    ProbeRig rig(false);
    test::dragEffectSliderKnob(rig.view->slider->track(), 10, 4);
    EXPECT_EQ(rig.host.count(ProbeKind::change), 10);
    EXPECT_EQ(rig.host.count(ProbeKind::live), 0);
    EXPECT_EQ(rig.host.count(ProbeKind::commit), 0);
    EXPECT_GT(rig.host.value().amount, 0.55);
}

} // namespace
} // namespace velotrine
