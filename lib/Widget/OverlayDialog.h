#pragma once
// A dialog drawn inside the application's window: a scrim over the root app
// and a card with a title, its content and a row of actions. Opening never
// blocks: open() returns at once and finished() reports how it closed, so
// no test waits on a modal loop.

#include "UI/Design/AppButton.h"
#include "Widget/OverlayLayer.h"

class QLabel;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

class OverlayDialog : public OverlayLayer {
    Q_OBJECT
public:
    enum Result { Rejected = 0, Accepted = 1 };

    // The dialog covers the root app around context (or context's window).
    explicit OverlayDialog(QWidget* context);

    void setTitle(const QString& title, bool bold = false);
    void setText(const QString& text);
    void setContent(QWidget* content);
    // Actions line up from the end of the row in the dialog's direction
    // (the language's, unless a caller sets it for its texts).
    AppButton* addAction(const QString& text, const QString& objectName, AppButton::Kind kind = AppButton::Text);
    // A click on the scrim or Escape closes the dialog (true by default).
    void setBarrierDismissible(bool dismissible) { m_dismissible = dismissible; }
    // By default the theme's dialog radius.
    void setCornerRadius(int radius);

    void open();
    // Closes the dialog with result; the dialog deletes itself afterwards.
    void done(int result);
    void reject() { done(Rejected); }
    QWidget* card() const { return m_card; }

    // The open dialogs over the root app around context, oldest first.
    static QList<OverlayDialog*> openDialogs(const QWidget* context);

signals:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    QWidget* content() const override { return m_card; }
    void layoutContent() override;
    void dismissRequested() override;

private:
    QWidget* m_card = nullptr;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QHBoxLayout* m_actions = nullptr;
    int m_radius = -1;  // the theme's
    bool m_dismissible = true;
};
