#pragma once

#include "App/DesignSystem/Motion/KeyframeListSelection.h"
#include "Core/Models/LayerKeyframe.h"

#include <QList>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace velotrine {

class InspectorRowLabel;

// The keyframe list of one clip: "Select all" / "Deselect all" with the count, one painted
// row per key (its check mark, its time and the host's summary as plain text), "Add at
// playhead" and "Delete", and the help lines.
//
// The host owns the keys and the selection: setKeys, setSelectedIDs and setSummary show
// them. A row click emits `selectionEdited` with the new selection and then `jumpRequested`
// with the row's key, whatever the modifiers (Ctrl toggles, Shift ranges); the header emits
// `selectionEdited` alone. The list keeps only the Shift-range anchor. Main thread only.
class KeyframeBulkList : public QWidget {
    Q_OBJECT

public:
    explicit KeyframeBulkList(QWidget* parent = nullptr);

    void setKeys(const QList<LayerKeyframe>& keys);
    void setSelectedIDs(const QSet<QUuid>& ids);
    void setSummary(std::function<QString(const LayerKeyframe&)> summary);

    std::optional<QUuid> anchor() const { return m_anchor; }
    QAbstractButton* selectAllButton() const { return m_selectAll; }
    QAbstractButton* addButton() const { return m_add; }
    QAbstractButton* deleteButton() const { return m_delete; }
    QString countText() const;
    QWidget* rows() const { return m_rows; }
    // The row of `index` in the rows widget's coordinates.
    QRect rowRect(int index) const;

signals:
    void selectionEdited(const QSet<QUuid>& ids);
    void jumpRequested(const QUuid& id);
    void addRequested();
    void deleteRequested();

private:
    friend class KeyframeBulkRows;
    void rowClicked(int index, Qt::KeyboardModifiers modifiers);
    QList<QUuid> order() const;
    void refresh();

    QList<LayerKeyframe> m_keys;
    QSet<QUuid> m_selected;
    std::function<QString(const LayerKeyframe&)> m_summary;
    std::optional<QUuid> m_anchor;
    QAbstractButton* m_selectAll;
    InspectorRowLabel* m_count;
    QWidget* m_rows;
    QAbstractButton* m_add;
    QAbstractButton* m_delete;
};

} // namespace velotrine
