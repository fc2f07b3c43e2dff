#pragma once
// The card of one announcement in the administrators' list and the sheet that
// confirms its deletion. The card shows the row at a glance (kind of
// attachment, title, description, age, audience, size, kind of file, views)
// and decides nothing: every action is a callback of the list. While the
// list deletes, the action row gives way to the loading dots, so no second
// action starts.

#include "Admin/RisingSheet.h"
#include "Services/Network/Json.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class AppButton;
class ElidedLabel;
class LottieWidget;
class QLabel;
class QStackedWidget;
namespace ad_card { class TwoLineText; }
namespace admin_cards { class TapRow; }

class AdCard : public QWidget {
    Q_OBJECT
public:
    class InfoChip;
    class ActionButton;

    struct Actions {
        std::function<void()> open;     // the attachment
        std::function<void()> details;  // the details sheet (also a tap on the head)
        std::function<void()> edit;
        std::function<void()> remove;
        std::function<void()> views;    // the students who viewed it
    };

    // The card's height in the list, the gap to the next card included.
    static constexpr int kHeight = 256;
    static constexpr int kGapBelow = 4;
    // The loading dots while the list deletes.
    static constexpr int kBusyWidth = 70;
    static constexpr int kBusyHeight = 44;

    AdCard(const Json& row, bool busy, Actions actions, QWidget* parent = nullptr);

    // What the chips read, in their order.
    QStringList chipTexts() const;
    bool isBusy() const { return m_busy; }
    QString titleText() const;
    QString descriptionText() const;
    QString ageText() const;
    QString viewsText() const;
    QString kindIcon() const { return m_kindIcon; }

    // The texts of the chips of a row, in their order.
    static QStringList chipsOf(const Json& row);
    // The kind icon of a "file_type".
    static QString iconForType(const QString& fileType);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    Actions m_actions;
    bool m_busy = false;
    bool m_theming = false;
    QString m_kindIcon;
    QColor m_kindAccent;
    admin_cards::TapRow* m_head = nullptr;
    QLabel* m_kindBox = nullptr;
    ElidedLabel* m_title = nullptr;
    ad_card::TwoLineText* m_description = nullptr;
    QLabel* m_age = nullptr;
    QList<QWidget*> m_dividers;
    admin_cards::TapRow* m_viewsRow = nullptr;
    QLabel* m_eye = nullptr;
    QLabel* m_views = nullptr;
    QLabel* m_arrow = nullptr;
    QStackedWidget* m_actionRow = nullptr;
    ActionButton* m_open = nullptr;
    ActionButton* m_show = nullptr;
    ActionButton* m_edit = nullptr;
    ActionButton* m_delete = nullptr;
    LottieWidget* m_dots = nullptr;
    QList<InfoChip*> m_chips;
};

// A small fact of the card: an icon and a label on a light rounded box.
class AdCard::InfoChip : public QWidget {
public:
    InfoChip(const QString& iconName, const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QString iconName() const { return m_iconName; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QString m_text;
};

// One of the card's actions: its icon above its label, both in its colour,
// taking an equal share of the row.
class AdCard::ActionButton : public QAbstractButton {
public:
    ActionButton(const QString& iconName, const QString& label, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    QColor colour() const { return m_colour; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_iconName;
    QColor m_colour;
};

// The sheet that asks before an announcement is deleted: on the theme's
// surface, rounded on top, the delete sign in a pale red circle, the
// question, the announcement's title, and the buttons "إلغاء" and "حذف الان".
// The confirm action runs and the sheet closes at once; the list reports the
// deletion itself.
class ConfirmDeleteSheet : public RisingSheet {
    Q_OBJECT
public:
    ConfirmDeleteSheet(QWidget* context, const QString& title, std::function<void()> confirm);

    // Closes the sheet; it deletes itself afterwards.
    void dismiss() { leave(); }

    QLabel* questionLabel() const { return m_question; }
    QString titleText() const;
    AppButton* cancelButton() const { return m_cancel; }
    AppButton* confirmButton() const { return m_confirm; }

    static QList<ConfirmDeleteSheet*> openSheets(const QWidget* context);

protected:
    void dismissRequested() override { leave(); }
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    std::function<void()> m_confirmAction;
    QLabel* m_icon = nullptr;
    QLabel* m_question = nullptr;
    ad_card::TwoLineText* m_title = nullptr;
    AppButton* m_cancel = nullptr;
    AppButton* m_confirm = nullptr;
};
