#pragma once

#include "App/DesignSystem/Inspector/InspectorSliderTrack.h"
#include "Features/Editor/Inspector/InspectorFactory.h"

#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine::test {

// A host for one project-effect inspector, as the column will be: it holds the value, records
// every callback in `calls`, takes each reported value as the project's new value and feeds
// it back through setInputs in the same turn (turn `echo` off to hold the inputs still). A
// live road keeps the value from before its first step, as AppState does, so a commit records
// (before, last). A callback that arrives while setInputs runs is a test failure: a refresh
// must never become an edit.
//
// `make` builds the inputs for a value from the host's callbacks, e.g.
//   [](const ZoomBlock& zoom, auto& host) { ZoomInspectorInputs in; in.zoom = zoom;
//       in.onChange = host.onChange(); in.live = host.live(); return in; }
template <typename Inputs, typename Value> class EffectInspectorTestHost {
public:
    enum class Kind { change, live, commit };
    struct Call {
        Kind kind;
        Value value; // the commit's: the last live value
        std::optional<Value> before; // the commit's: the value before its first live step
    };
    using Make = std::function<Inputs(const Value& value, EffectInspectorTestHost& host)>;

    EffectInspectorTestHost(Value initial, Make make)
        : m_value(std::move(initial))
        , m_make(std::move(make))
    {
    }

    Inputs inputs() { return m_make(m_value, *this); }
    const Value& value() const { return m_value; }
    // Sets the project's value from outside (an undo, another window) and feeds it.
    void setValue(const Value& value)
    {
        m_value = value;
        feed();
    }

    // The inspector that setValue and the echo feed; none before.
    void attach(InspectorViewOf<Inputs>* view) { m_view = view; }

    std::function<void(const Value&)> onChange()
    {
        return [this](const Value& value) {
            arrived();
            calls.append({ Kind::change, value, std::nullopt });
            take(value);
        };
    }
    // A live road; with `withLive` false a host that gives none (every step is an onChange).
    InspectorLiveRoad<Value> live(bool withLive = true)
    {
        if (!withLive)
            return {};
        InspectorLiveRoad<Value> road;
        road.onLive = [this](const Value& value) {
            arrived();
            if (!m_liveBefore)
                m_liveBefore = m_value;
            calls.append({ Kind::live, value, std::nullopt });
            take(value);
        };
        road.onCommit = [this] {
            arrived();
            if (!m_liveBefore)
                ADD_FAILURE() << "a commit without a live step before it";
            calls.append({ Kind::commit, m_value, std::exchange(m_liveBefore, std::nullopt) });
            feed();
        };
        return road;
    }

    int count(Kind kind) const
    {
        int n = 0;
        for (const Call& call : calls)
            n += call.kind == kind ? 1 : 0;
        return n;
    }
    // The last call of that kind; a failure when there is none.
    std::optional<Call> last(Kind kind) const
    {
        for (qsizetype i = calls.size() - 1; i >= 0; --i)
            if (calls[i].kind == kind)
                return calls[i];
        ADD_FAILURE() << "no call of that kind";
        return std::nullopt;
    }
    bool isLive() const { return m_liveBefore.has_value(); }

    QList<Call> calls;
    bool echo = true;

private:
    void arrived()
    {
        if (m_feeding)
            ADD_FAILURE() << "a callback reached the host while setInputs ran";
    }
    void take(const Value& value)
    {
        m_value = value;
        if (echo)
            feed();
    }
    void feed()
    {
        if (!m_view)
            return;
        m_feeding = true;
        m_view->setInputs(inputs());
        m_feeding = false;
    }

    Value m_value;
    Make m_make;
    QPointer<InspectorViewOf<Inputs>> m_view;
    std::optional<Value> m_liveBefore;
    bool m_feeding = false;
};

// Presses a slider's knob, moves it `steps` times by `dx` pixels and releases it: one drag.
inline void dragEffectSliderKnob(InspectorSliderTrack* track, int steps, int dx)
{
    const int y = track->rect().center().y();
    const int x = QStyle::sliderPositionFromValue(track->minimum(), track->maximum(), track->value(), track->width());
    QTest::mousePress(track, Qt::LeftButton, {}, QPoint(x, y));
    for (int i = 1; i <= steps; ++i) {
        const QPointF at(x + i * dx, y);
        QMouseEvent move(QEvent::MouseMove, at, track->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(track, &move);
    }
    QTest::mouseRelease(track, Qt::LeftButton, {}, QPoint(x + steps * dx, y));
}

} // namespace velotrine::test
