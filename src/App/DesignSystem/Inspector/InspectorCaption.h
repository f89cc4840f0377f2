#pragma once

#include <QFont>
#include <QWidget>

namespace velotrine {

// A caption above inspector content: plain text on one line in the caller's font, in the
// palette's secondary label colour (following the appearance), shrinking to 0.8 and then
// elided; it asks for its text's natural width.
class InspectorCaption : public QWidget {
    Q_OBJECT

public:
    InspectorCaption(const QString& text, const QFont& font, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The label colour: secondary, or tertiary for a line below another.
    enum class Tone { secondary, tertiary };
    void setTone(Tone tone);
    Tone tone() const { return m_tone; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    Tone m_tone = Tone::secondary;
};

} // namespace velotrine
