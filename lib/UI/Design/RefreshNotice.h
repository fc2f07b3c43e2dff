#pragma once
// The line above a list whose rows stay shown after a failed load (cached
// rows, or rows held from before): it says they could not be refreshed and
// offers a retry. It shows and hides itself by the list's state.

#include <QFrame>

#include <functional>

class AppButton;
class JsonListModel;
class QLabel;

class RefreshNotice : public QFrame {
    Q_OBJECT
public:
    // retry runs on the button; visible while list holds rows and its last
    // load failed, and while shown() (when given) holds (asked from the next
    // refresh on).
    RefreshNotice(JsonListModel& list, std::function<void()> retry, QWidget* parent = nullptr);
    // For rows held outside a list model: visible while due() holds, asked
    // at each refresh() (the owner calls it when its rows change).
    RefreshNotice(std::function<bool()> due, std::function<void()> retry, QWidget* parent = nullptr);

    void setShownWhen(std::function<bool()> shown);
    // What the notice says in place of its own text (empty: its own), e.g.
    // a read's failure in the user's words.
    void setMessage(const QString& message);
    void refresh();

    QLabel* messageLabel() const { return m_message; }
    AppButton* retryButton() const { return m_retry; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build(std::function<void()> retry);
    void retext();

    JsonListModel* m_list;
    std::function<bool()> m_shown;
    QString m_customMessage;
    QLabel* m_message = nullptr;
    AppButton* m_retry = nullptr;
    bool m_restyling = false;
};
