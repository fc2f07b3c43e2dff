#pragma once
// The administration's confirmation sheet: a modal sheet rising from the foot
// of the root app over a dimmed page, with a drag handle, the question, a
// line naming what the change applies to and one confirm button. The button
// starts the change's request; while it runs the button gives way to the
// loading dots and a short busy text, so a change leaves the sheet once. The
// request reports its end through done: the sheet closes itself when told so
// (a success), otherwise the button comes back for another try.
//
// Opening never blocks: open() returns at once and closed() tells when the
// sheet went. A tap on the dimmed page, Escape or a drag down closes it, but
// not while its request runs.

#include "Admin/RisingSheet.h"

#include <functional>

class LottieWidget;
class QLabel;
class QStackedWidget;
class QToolButton;
namespace admin_sheet { class Panel; }

class AdminSheet : public RisingSheet {
    Q_OBJECT
public:
    // closeSheet: the change went through and the sheet has done its part.
    using Done = std::function<void(bool closeSheet)>;
    using Request = std::function<void(Done done)>;

    // The sheet covers the root app around context (or context's window).
    explicit AdminSheet(QWidget* context);

    void setTitle(const QString& title);
    void setText(const QString& text);
    // The confirm button's label and its icon (assets/icons/<name>.svg) in
    // iconColour.
    void setConfirm(const QString& label, const QString& iconName, const QColor& iconColour);
    // Shown beside the loading dots while the request runs.
    void setBusyText(const QString& text);
    // The animation beside the busy text in place of the loading dots (an
    // asset name such as "assets/images/Animation/x.json").
    void setBusyAnimation(const QString& assetName);
    // Runs on the confirm button; done may be called at any time, also after
    // the sheet went, and only its first call counts.
    void setRequest(Request request) { m_request = std::move(request); }

    // Closes the sheet unless its request runs; it deletes itself afterwards.
    void dismiss();

    bool isBusy() const { return m_busy; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* textLabel() const { return m_text; }
    QToolButton* confirmButton() const { return m_confirm; }
    // The loading dots with the busy text; shown in the button's place.
    QWidget* busyView() const { return m_busyView; }

    // The open sheets over the root app around context, oldest first.
    static QList<AdminSheet*> openSheets(const QWidget* context);

signals:
    void requestStarted();
    // The request reported its end; closing tells whether the sheet goes.
    void requestFinished(bool closing);

protected:
    void changeEvent(QEvent* event) override;
    void dismissRequested() override { dismiss(); }

private:
    friend class admin_sheet::Panel;

    void confirm();
    void finishRequest(bool closeSheet);
    void setBusy(bool busy);
    void applyTheme();
    // A drag of the panel by dy pixels down (never up); release decides.
    void dragBy(qreal dy);
    void releaseDrag();

    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QList<QWidget*> m_dividers;
    QStackedWidget* m_actions = nullptr;
    QToolButton* m_confirm = nullptr;
    QWidget* m_busyView = nullptr;
    LottieWidget* m_dots = nullptr;
    QLabel* m_busyText = nullptr;
    QString m_iconName;
    QColor m_iconColour;
    Request m_request;
    bool m_busy = false;
    quint64 m_generation = 0;
};
