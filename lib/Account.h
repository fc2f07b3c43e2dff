#pragma once
// The account page: who is signed in and what can be done about it. A
// student changes the profile picture, switches between the stored students,
// adds a further one and signs everybody out; staff see their picture and
// name and sign out; a guest is offered the sign-in screen. Everybody gets
// the quick links (help, policy, about) and the school's contact buttons.
// The page is rebuilt from the session values after every change.

#include "UI/Design/PageFrame.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class OverlayDialog;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class StudentFabMenu;
struct SessionValues;

namespace account {

// A figure of the student's profile: icon, label and value in a rounded box
// (teal with white writing when highlighted).
class InfoChip : public QWidget {
    Q_OBJECT
public:
    InfoChip(const QString& label, const QString& value, const QString& icon, bool highlighted,
             QWidget* parent = nullptr);
    QString label() const;
    QString value() const;
    bool isHighlighted() const { return m_highlighted; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QString m_icon;
    bool m_highlighted;
    QLabel* m_iconLabel = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_value = nullptr;
};

// A filled button of the action row: icon before the label, white on colour.
class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    ActionButton(const QString& label, const QString& icon, const QColor& color, std::function<void()> onPressed,
                 QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    QColor m_color;
};

// A quick link: a card with the icon above a one-line label; a tap anywhere
// on it runs its action.
class QuickLinkCard : public QAbstractButton {
    Q_OBJECT
public:
    QuickLinkCard(const QString& label, const QString& icon, std::function<void()> onTap, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
};

// One slot of the student switcher. Without an action it cannot be pressed.
struct StudentFabItem {
    int slot = 1;  // its icon is the slot's number
    QString label;
    bool active = false;
    std::function<void()> onPressed;
};
// The three slots for values: slot 1 active without action, a stored slot
// active with onSwitch(slot), an empty one faded with its placeholder name.
std::array<StudentFabItem, 3> studentFabItems(const SessionValues& values,
                                              const std::function<void(const QString& slot)>& onSwitch);

// The switcher: a scrim over the application with the circular student menu
// opened at its foot. Pressing a stored student runs its action and closes
// it; the menu's button, the scrim and Escape close it.
class StudentSwitcher : public QWidget {
    Q_OBJECT
public:
    StudentSwitcher(QWidget* context, std::array<StudentFabItem, 3> items);
    ~StudentSwitcher() override;
    StudentFabMenu* menu() const { return m_menu; }
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    std::array<StudentFabItem, 3> m_items;
    StudentFabMenu* m_menu = nullptr;
    bool m_closing = false;
};

} // namespace account

class Account : public PageFrame {
    Q_OBJECT
public:
    explicit Account(QWidget* parent = nullptr);
    ~Account() override;

    bool isUploading() const { return m_uploading; }
    bool isSwitching() const { return m_switching; }
    const std::optional<QString>& pickedImage() const { return m_pickedImage; }

    // The platform picker for one picture; cancelling leaves none picked.
    void chooseImage();
    // Sends the picked picture as the student's new one.
    void uploadImage();
    void onStudent2Pressed();
    void onStudent3Pressed();
    // New Login: the sign-in screen while slot 3 is free, else the message.
    void newLogin();
    account::StudentSwitcher* showStudentSwitcher();
    OverlayDialog* showLogoutDialog();

    // Builds the page again from the session values.
    void rebuild();

signals:
    // The signed-in account changed here (switch, log-out, sign-in, new
    // picture); the shell may follow.
    void accountChanged();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The language and theme the page was built in.
    QString lookKey() const;
    void switchTo(const QString& slot);
    void pushLogin();
    void openPage(const QString& name);
    void tell(const QString& text);
    void buildHeader(QVBoxLayout* column);
    void buildStudentHeader(QVBoxLayout* column);
    void buildStaffHeader(QVBoxLayout* column);
    void buildGuestHeader(QVBoxLayout* column);
    void buildActions(QVBoxLayout* column);
    void buildQuickLinks(QVBoxLayout* column);
    void buildContact(QVBoxLayout* column);
    void rebuildFloating();
    void placeFloating();

    bool m_uploading = false;
    bool m_switching = false;
    bool m_entered = false;  // the header's entrance has played
    std::optional<QString> m_pickedImage;
    QString m_builtLook;
    QPointer<QObject> m_scope;

    QScrollArea* m_area = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_floating;
    QToolButton* m_menuButton = nullptr;
};
