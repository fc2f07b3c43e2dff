#pragma once
// What a screen shows instead of its content: nothing to show yet (empty),
// a ring while it loads, or a failure with a retry button (a sign-in when
// the session ended).

#include <QPointer>
#include <QWidget>

#include <functional>

class AppButton;
class ProgressRing;
class QLabel;

class StateView : public QWidget {
    Q_OBJECT
public:
    enum State { Empty, Loading, Failure };

    explicit StateView(QWidget* parent = nullptr);

    State state() const { return m_state; }
    // message empty: the state's own text in the page's language.
    void showEmpty(const QString& message = {});
    void showLoading(const QString& message = {});
    void showFailure(const QString& message = {});
    // Where a failure shown without a message takes its words (the
    // provider's reader's words), asked each time the view shows.
    void setFailureWords(std::function<QString()> words);
    // What a failure says before its words, in the page's language: a
    // title on a line of its own ("could not load the lessons"), or a lead
    // on the words' line ("Error: ").
    void setFailureHeading(const QString& arabic, const QString& english, bool ownLine);

    QLabel* messageLabel() const { return m_message; }
    AppButton* retryButton() const { return m_retry; }
    ProgressRing* ring() const { return m_ring; }

    // What the state says, before it is put in the page's language.
    QString message() const;
    // A failure saying the session ended, while nobody is signed in: the
    // button opens the sign-in, and a sign-in asks for the retry.
    bool offersSignIn() const;

signals:
    void retryRequested();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pressRetry();
    void setState(State state, const QString& message);
    void refresh();

    QPointer<QObject> m_scope;
    std::function<QString()> m_words;
    State m_state = Empty;
    QString m_customMessage;
    QString m_headingArabic;
    QString m_headingEnglish;
    bool m_headingOwnLine = false;
    QLabel* m_icon = nullptr;
    ProgressRing* m_ring = nullptr;
    QLabel* m_message = nullptr;
    AppButton* m_retry = nullptr;
};

// A view showing the failure of a list's load in words' words (the
// reader's, when given; its own text otherwise), whose retry button runs
// retry.
StateView* makeFailureView(QWidget* parent, const QString& objectName, std::function<void()> retry,
                           std::function<QString()> words = {});

// A view saying a list has nothing to show yet (its own text).
StateView* makeEmptyView(QWidget* parent, const QString& objectName);
