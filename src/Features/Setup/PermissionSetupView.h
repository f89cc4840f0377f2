#pragma once

#include <QWidget>

#include <array>

class QAbstractButton;
class QLabel;

namespace velotrine {

class PermissionSetupModel;

// The setup panel's content, fixed at 460 × 560: the header, a scrolling column of the intro,
// the two repair banners, the four permission rows (Screen Recording, Microphone, Camera,
// Accessibility), the Accessibility hint and the latest advice, then Refresh and the primary
// button ("Continue" once Screen Recording is on, else "Open Later"; Return presses it). It
// shows the model and hands every press to it. Main thread.
class PermissionSetupView : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize { 460, 560 };
    enum Row { screenRecording, microphone, camera, accessibility };

    explicit PermissionSetupView(PermissionSetupModel& model, QWidget* parent = nullptr);

    // What the tests and the screenshot tool read.
    QAbstractButton* primaryButton() const { return m_primary; }
    QAbstractButton* refreshButton() const { return m_refresh; }
    // The row's request button (hidden while granted), its "On" text and its badge.
    QAbstractButton* rowButton(Row row) const;
    QLabel* rowStateLabel(Row row) const;
    QLabel* requiredBadge() const;
    QWidget* screenRepairBanner() const { return m_screenBanner; }
    QWidget* deviceRepairBanner() const { return m_deviceBanner; }
    QLabel* accessibilityHint() const { return m_hint; }
    QLabel* promptLabel() const { return m_prompt; }
    // The scrolling column, in its order (the rows, hint and prompt among them).
    QWidget* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class PermissionRow;

    void showModel();

    PermissionSetupModel& m_model;
    QWidget* m_column = nullptr;
    QWidget* m_screenBanner = nullptr;
    QWidget* m_deviceBanner = nullptr;
    QLabel* m_screenBannerDetail = nullptr;
    std::array<PermissionRow*, 4> m_rows {};
    QLabel* m_hint = nullptr;
    QLabel* m_prompt = nullptr;
    QAbstractButton* m_refresh = nullptr;
    QAbstractButton* m_primary = nullptr;
};

} // namespace velotrine
