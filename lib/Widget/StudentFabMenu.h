#pragma once
// The main shell's floating buttons in narrow windows: the contact button
// with its pulsing telephone, and the circular menu of the stored students
// (a ring of three buttons that opens around the docked button).

#include "UI/ShellRules.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class CountBadge;
class QVariantAnimation;

// The round docked button shared by both.
class RoundFab : public QAbstractButton {
    Q_OBJECT
public:
    explicit RoundFab(QWidget* parent = nullptr);
    void setIconName(const QString& name);
    void setIconSize(qreal size);
    // The fill; the theme's primary container while none is set.
    void setFillColor(const QColor& color);
    QSize sizeHint() const override { return size(); }
    static constexpr int kSize = 56;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    qreal m_iconSize = 24;
    QColor m_fill;
};

// The contact button: its telephone pulses between 18 and 24 (1200 ms each
// way, without end); pressing it shows the contact page.
class ContactFab : public RoundFab {
    Q_OBJECT
public:
    explicit ContactFab(QWidget* parent = nullptr);
    static constexpr int kPulseMs = 1200;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_pulse = nullptr;
};

// One button of the ring: a circle 90 high with the slot's rounded number
// above the label, and a red badge with the unread count.
class StudentFabItemButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StudentFabItemButton(QWidget* parent = nullptr);
    void setItem(const shell::StudentFabItem& item);
    // An enabled slot other than 1 looks like slot 1 (the account page's
    // switcher: every stored student is shown active).
    void setEnabledSlotsActive(bool active);
    // The circle's colour; the theme's primary while none is set.
    void setFillColor(const QColor& color);
    // Slot 1, or an enabled slot when enabled slots look active.
    bool looksActive() const;
    const shell::StudentFabItem& item() const { return m_item; }
    CountBadge* badge() const { return m_badge; }
    // The label elided at its paragraph's end (logical order): an Arabic name
    // loses its last letters on the left.
    QString shownLabel() const;
    // The label's own direction, or the language's when it has no letters.
    Qt::LayoutDirection labelDirection() const;
    QColor foreground() const;
    // The yellow of an active slot, the white of the others.
    static QColor foregroundOf(bool active);

    static constexpr int kHeight = 90;
    QSize sizeHint() const override { return QSize(kHeight, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    shell::StudentFabItem m_item;
    CountBadge* m_badge = nullptr;
    bool m_enabledSlotsActive = false;
    QColor m_fill;
};

// The ring's measures and looks; the defaults are the main shell's.
struct StudentFabStyle {
    int ringDiameter = 420;
    int ringWidth = 140;
    int buttonSize = RoundFab::kSize;
    int animationMs = 400;
    // The ring, the docked button and the student buttons in this colour
    // (the theme's primary when not set), the ring and the docked button at
    // these opacities (the button in its primary container when 0).
    QColor color;
    qreal ringOpacity = 0.85;
    qreal buttonOpacity = 0;
    QString closedIcon = QStringLiteral("account_circle");
    bool enabledSlotsActive = false;
};

// The circular student menu: a round button that opens (and closes) a ring
// of the three student buttons around itself (over 400 ms in the shell's
// style). The ring is drawn in an overlay over the whole overlay parent.
class StudentFabMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int kElevation = 12;

    // overlayParent is the widget the ring covers.
    StudentFabMenu(QWidget* overlayParent, QObject* parent = nullptr);
    StudentFabMenu(QWidget* overlayParent, const StudentFabStyle& style, QObject* parent = nullptr);
    ~StudentFabMenu() override;

    const StudentFabStyle& style() const { return m_style; }
    RoundFab* button() const { return m_button; }
    QWidget* ring() const { return m_ring; }
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void setItems(const std::array<shell::StudentFabItem, 3>& items);
    StudentFabItemButton* item(int slot) const;
    // Moves the ring around the button's centre.
    void place();
    void setVisible(bool visible);

signals:
    void openChanged(bool open);
    // A student button with an action was pressed (slot "2" or "3").
    void switchRequested(const QString& slot);

private:
    void setProgress(qreal progress);

    StudentFabStyle m_style;
    QPointer<QWidget> m_overlayParent;
    QPointer<RoundFab> m_button;
    QPointer<QWidget> m_ring;
    std::array<StudentFabItemButton*, 3> m_items{};
    QVariantAnimation* m_animation = nullptr;
    qreal m_progress = 0;
    bool m_open = false;
};
