#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace velotrine {

// The one layout of a Settings card: the 13-px semibold title, an optional wrapping caption
// subtitle, and below them the panel (content 10 apart, padded 12, on `elevated` at 0.65 with
// a hairline border, radius 10). Cards add their controls to content().
class SettingsCard : public QWidget {
    Q_OBJECT

public:
    SettingsCard(const QString& title, std::optional<QString> subtitle, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return m_content; }
    QString title() const;
    // None on a card without a subtitle line.
    QLabel* subtitle() const { return m_subtitle; }

private:
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    QVBoxLayout* m_content;
};

} // namespace velotrine
