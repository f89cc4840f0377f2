#pragma once

#include "App/DesignSystem/Inspector/InspectorAccordion.h"
#include "Features/Editor/Inspector/InspectorCallback.h"
#include "Features/Editor/Inspector/InspectorFactory.h"

#include <QList>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

// One press-to-release drag of a project value (a slider, a curve): the value from before
// the press, and whether a step went out live. Main thread.
template <typename Value> class ProjectEffectLiveDrag {
public:
    void begin(const Value& before)
    {
        m_before = before;
        m_wentLive = false;
    }
    bool isActive() const { return m_before.has_value(); }
    // Only while active.
    const Value& before() const { return *m_before; }

    // One step: onLive when the host gives one, else a whole onChange, as a host without
    // a live road gets every step.
    void step(
        const Value& value, const InspectorLiveRoad<Value>& road, const std::function<void(const Value&)>& onChange)
    {
        if (road.onLive) {
            m_wentLive = true;
            callInspector(road.onLive, value);
        } else {
            callInspector(onChange, value);
        }
    }
    // The release: one onCommit when a step went live; ends the drag either way.
    void finish(const InspectorLiveRoad<Value>& road)
    {
        const bool wentLive = std::exchange(m_wentLive, false);
        m_before.reset();
        if (wentLive)
            callInspector(road.onCommit);
    }

private:
    std::optional<Value> m_before;
    bool m_wentLive = false;
};

// The frame shared by the inspectors of project values (zoom, canvas, cursor, webcam, key
// display, interaction sounds): persistent while its route key stays, its sections stacked
// top to bottom and open from the start, and handed to the column through accordions().
//
// setInputs() keeps the inputs and calls refresh(), which shows them through the rows'
// setters and never rebuilds a row (a row rebuilt under the pointer ends its drag). A
// section's builder runs when it opens, followed by refresh(). Every callback goes through
// report(), which drops it while a refresh or a builder runs, so a programmatic change of a
// control never reaches the host as an edit.
template <typename Inputs> class ProjectEffectInspector : public InspectorViewOf<Inputs> {
public:
    explicit ProjectEffectInspector(const Inputs& inputs, QWidget* parent = nullptr)
        : InspectorViewOf<Inputs>(parent)
        , m_inputs(inputs)
        , m_column(new QVBoxLayout(this))
    {
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
    }

    void setInputs(const Inputs& inputs) override
    {
        m_inputs = inputs;
        runRefresh();
    }
    QList<InspectorAccordion*> accordions() const override { return m_sections; }

    const Inputs& inputs() const { return m_inputs; }
    bool isRefreshing() const { return m_refreshDepth > 0; }

protected:
    // Shows inputs() on the rows that exist (per-card pointers are null while closed).
    virtual void refresh() = 0;

    // Adds a section below the others and opens it (an accordion starts closed). Call from
    // the constructor, in the order shown.
    InspectorAccordion* addSection(const QString& title, InspectorAccordion::Builder builder)
    {
        auto* section = new InspectorAccordion(
            title, std::nullopt,
            [this, builder = std::move(builder)](InspectorFormCard& card) {
                {
                    const RefreshScope scope(m_refreshDepth);
                    builder(card);
                }
                runRefresh();
            },
            this);
        m_column->addWidget(section);
        m_sections.append(section);
        section->setExpanded(true);
        return section;
    }

    void runRefresh()
    {
        const RefreshScope scope(m_refreshDepth);
        refresh();
    }

    // Calls a callback of the inputs, unless a refresh runs.
    template <typename Callback, typename... Args> void report(const Callback& callback, Args&&... args)
    {
        if (isRefreshing())
            return;
        callInspector(callback, std::forward<Args>(args)...);
    }
    template <typename Value>
    void reportStep(ProjectEffectLiveDrag<Value>& drag, const Value& value, const InspectorLiveRoad<Value>& road,
        const std::function<void(const Value&)>& onChange)
    {
        if (!isRefreshing())
            drag.step(value, road, onChange);
    }
    template <typename Value>
    void reportRelease(ProjectEffectLiveDrag<Value>& drag, const InspectorLiveRoad<Value>& road)
    {
        if (!isRefreshing())
            drag.finish(road);
    }

private:
    class RefreshScope {
    public:
        explicit RefreshScope(int& depth)
            : m_depth(depth)
        {
            ++m_depth;
        }
        ~RefreshScope() { --m_depth; }
        RefreshScope(const RefreshScope&) = delete;
        RefreshScope& operator=(const RefreshScope&) = delete;

    private:
        int& m_depth;
    };

    Inputs m_inputs;
    QVBoxLayout* m_column;
    QList<InspectorAccordion*> m_sections;
    int m_refreshDepth = 0;
};

} // namespace velotrine
