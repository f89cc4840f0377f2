#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class QPlainTextEdit;

namespace velotrine {

// The painted list of timed lines that the cue rows and the caption rows share: one viewport,
// no widget per row. A row is its start time as a jump button in a 48-px column and its text
// in one to three wrapped lines of 12-px text; the rows under the playhead are filled with
// the brand accent at 10 %. Clicking a row's text lays one growing text editor over it:
// Return submits and never breaks the line, losing the focus ends the editing. With no rows
// the list shows its hint. Main thread.
class TimedLineList : public QAbstractScrollArea {
    Q_OBJECT

public:
    struct Row {
        QUuid id;
        double start = 0;
        double end = 0;
        QString text;
        bool operator==(const Row&) const = default;
    };

    static constexpr int kTimeColumnWidth = 48;
    static constexpr int kSpacing = 6;
    static constexpr int kPaddingX = 4;
    static constexpr int kPaddingY = 2;
    static constexpr int kMaxLines = 3;

    explicit TimedLineList(QWidget* parent = nullptr);

    // Replaces the rows; the editor stays on a row that is still listed.
    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }
    // The editor's placeholder: "Line" or "Caption".
    void setPlaceholder(const QString& placeholder) { m_placeholder = placeholder; }
    // Shown with no rows; empty: nothing.
    void setHint(const QString& hint);
    const QString& hint() const { return m_hint; }
    // Lights the rows active at `seconds` and repaints only the rows whose state changed.
    void setPlayheadSeconds(double seconds);
    const QSet<int>& activeRows() const { return m_active; }

    // Geometry in viewport coordinates.
    QRect rowRect(int index) const;
    QRect timeRect(int index) const;
    QRect textRect(int index) const;
    int rowAt(QPoint viewportPoint) const;

    // Opens the editor over a row's text (a click does this).
    void beginEditing(int index);
    QPlainTextEdit* editor() const { return m_editor; }
    std::optional<QUuid> editingRow() const { return m_editingID; }
    // Rows repainted since the last call (tests and the benchmark).
    int takeRepaintedRowCount();

signals:
    void jumpRequested(const QUuid& id, double start);
    void textEdited(const QUuid& id, const QString& text);
    void submitted(const QUuid& id);
    void editingFocusChanged(bool focused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void ensureLayout() const;
    void placeEditor();
    void endEditing();
    int textWidth() const;
    int textHeight(const QString& text) const;

    QList<Row> m_rows;
    mutable QList<int> m_tops; // each row's top in content coordinates, and the total at the end
    mutable bool m_layoutDirty = true;
    QSet<int> m_active;
    double m_seconds = 0;
    QString m_placeholder;
    QString m_hint;
    QPlainTextEdit* m_editor;
    std::optional<QUuid> m_editingID;
    int m_repainted = 0;
};

} // namespace velotrine
