#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace velotrine {

// The title bar of a library-style page: the title (22 px bold) keeps its width, the
// caller's action widgets sit at the trailing edge at least 12 px away, and a subtitle
// (13 px, secondary, wrapped) shows below only when it is present and not empty. Insets
// 24 left and right, 16 top, 12 bottom.
class LibraryPageHeader : public QWidget {
    Q_OBJECT

public:
    explicit LibraryPageHeader(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);

    void addAction(QWidget* action);
    // None when the header shows no subtitle line.
    QLabel* subtitleLabel() const { return m_subtitle; }

private:
    void applyPalette();

    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    QHBoxLayout* m_row;
};

} // namespace velotrine
