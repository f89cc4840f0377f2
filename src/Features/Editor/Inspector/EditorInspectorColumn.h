#pragma once

#include "Features/Editor/Inspector/InspectorEditOperations.h"
#include "Features/Editor/Inspector/InspectorFactory.h"
#include "Features/Editor/Inspector/InspectorInputsBuilder.h"
#include "Features/Editor/Inspector/InspectorRouting.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velotrine {

class EditorController;
class GlyphHitButton;
class InspectorColumnHost;
class InspectorMediaFacts;
class PanelPlaceholder;

// The editor's right pane: a header with the title of what is selected and the
// expand/collapse-all button, the lock notice, and the inspectors the route chooses, their
// edits turned into commands. It keeps the inspectors while the route's key stays and
// hands them new inputs on every change of the project, the selection or the playhead; a
// new key replaces them. It owns no model state. Main thread.
class EditorInspectorColumn : public QWidget {
    Q_OBJECT

public:
    // None gives the running program's probe for the media facts.
    EditorInspectorColumn(EditorController& controller, InspectorFactory factory, QWidget* parent = nullptr,
        InspectorMediaFacts* facts = nullptr);
    ~EditorInspectorColumn() override;

    QString title() const { return m_title; }
    const InspectorRouting::InspectorRoute& route() const { return m_route; }
    // The living inspectors, in column order.
    QList<InspectorView*> inspectors() const;
    GlyphHitButton* bulkButton() const { return m_bulkButton; }
    InspectorColumnHost* host() const { return m_host; }
    QWidget* lockNotice() const { return m_lockNotice; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* transitionHint() const { return m_transitionHint; }
    QLabel* placementHint() const { return m_placementHint; }
    PanelPlaceholder* emptyMessage() const { return m_emptyMessage; }
    InspectorEditOperations& operations() { return m_operations; }
    InspectorMediaFacts& mediaFacts() const { return *m_facts; }
    // Inspectors made since the column was, for tests and the benchmark.
    int inspectorsMade() const { return m_made; }

    // Reads the project and the selection again (also run by every change signal).
    void refresh();

    static constexpr int kHeaderHeight = 44;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Slot {
        InspectorRouting::InspectorSlotKey key;
        InspectorView* view = nullptr;
        std::function<void()> update;
    };

    void rebuild();
    void removeSlots();
    void applyBulkToken();
    void pressBulkButton();
    void syncChrome();
    template <typename Inputs>
    void addSlot(const InspectorRouting::InspectorSlotKey& key, const InspectorFactory::Maker<Inputs>& maker,
        std::function<std::optional<Inputs>()> inputs);
    void addSlotFor(const InspectorRouting::InspectorSlotKey& key);

    EditorController& m_controller;
    InspectorFactory m_factory;
    InspectorEditOperations m_operations;
    InspectorMediaFacts* m_facts;
    InspectorInputsBuilder m_inputs;
    QLabel* m_titleLabel;
    GlyphHitButton* m_bulkButton;
    QWidget* m_body;
    InspectorColumnHost* m_host;
    QWidget* m_lockNotice;
    QWidget* m_slotBox;
    QVBoxLayout* m_slotLayout;
    QLabel* m_placementHint;
    QLabel* m_transitionHint;
    PanelPlaceholder* m_emptyMessage;
    QList<Slot> m_slots;
    InspectorRouting::InspectorRoute m_route;
    QString m_title;
    bool m_titleKnown = false;
    std::optional<QUuid> m_appliedToken;
    std::optional<QUuid> m_buttonToken;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    int m_made = 0;
};

// The placeholder of an inspector whose panel is not in this build: its name over
// "This inspector is not in this build yet.".
QWidget* makeInspectorPlaceholderContent(const QString& name, QWidget* parent);

template <typename Inputs> class InspectorPlaceholderCard final : public InspectorViewOf<Inputs> {
public:
    InspectorPlaceholderCard(const QString& name, QWidget* parent)
        : InspectorViewOf<Inputs>(parent)
        , m_name(name)
    {
        makeInspectorPlaceholderContent(name, this);
    }
    QString name() const { return m_name; }
    void setInputs(const Inputs&) override { }

private:
    QString m_name;
};

} // namespace velotrine
