#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

namespace velotrine {

class EditorController;

// The panes of the editor whose real panels are still to come, each showing what it will
// be handed. They read the controller and change it only through its own calls.

// The left sidebar: its five panel headers, the open one marked; a click opens another.
class EditorSidebarPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit EditorSidebarPlaceholder(EditorController& controller, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    EditorController& m_controller;
};

// The centre preview column: the canvas plate at the project's aspect with the playhead,
// over the playback bar. The pointer never counts as over this canvas.
class EditorPreviewPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit EditorPreviewPlaceholder(EditorController& controller, QWidget* parent = nullptr);

    // "m:ss.cc" of a time in seconds.
    static QString clockText(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    EditorController& m_controller;
};

// The inspector column: a header with the inspector's title over what it is handed (the
// focused clip, else the project, and the selection). A new title opens every section
// again, as the real column does.
class EditorInspectorPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit EditorInspectorPlaceholder(EditorController& controller, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // "Project" with nothing focused, else the focused clip's label or what kind it is.
    static QString titleFor(const EditorController& controller);
    // Name and value of each line under the header.
    static QList<std::pair<QString, QString>> linesFor(const EditorController& controller);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncTitle();

    EditorController& m_controller;
    QString m_title;
};

} // namespace velotrine
