#pragma once
// showMessage: the one way a screen reports a result or a failure, as a
// floating bar at the foot of the root app. A new message replaces the one
// shown at once; a bar hides itself after 3 seconds or when its "Ok" action
// is pressed. A null text shows nothing.

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;
class Scheduler;

void showMessage(const QString& text, QWidget* context);
void showMessage(const std::optional<QString>& text, QWidget* context);

// The message host of a root app: shows one bar at a time over its widget.
class MessageHost : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 3000;
    static constexpr int kFadeMs = 250;

    // Attaches to host; scheduler times the bars (real time when null).
    explicit MessageHost(QWidget* host, Scheduler* scheduler = nullptr);

    // The host of the root app around context; one is made on context's
    // window when there is none.
    static MessageHost* of(QWidget* context);

    void show(const QString& text);
    // The bar shown now, or null.
    QWidget* currentBar() const { return m_bar.data(); }
    void hideCurrent();

signals:
    // A bar with text has been shown.
    void shown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_host;
    Scheduler* m_scheduler;
    QPointer<QWidget> m_bar;
};
