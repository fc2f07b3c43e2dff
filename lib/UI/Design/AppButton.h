#pragma once
// The application's three buttons: filled (the main action of a screen),
// outlined (a second action) and text (a flat action, as in dialogs). They
// draw their own colours from the theme and an optional tinted icon.

#include <QPointer>
#include <QPushButton>

class AppButton : public QPushButton {
    Q_OBJECT
public:
    enum Kind { Filled, Outlined, Text };

    AppButton(Kind kind, const QString& text, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    // An interface icon (assets/icons/<name>.svg), tinted as the text.
    void setIconName(const QString& name);
    QString iconName() const { return m_iconName; }
    // Accent colour for the filled kind (the foreground follows by contrast).
    void setAccent(const QColor& color);
    // The outlined and text kinds' label and outline on a surface that is not
    // the theme's (a dark picture): a colour that reads on it.
    void setSurfaceInk(const QColor& color);

    QColor backgroundColor() const;
    QColor foregroundColor() const;
    // The label as drawn: in capitals in the classic look, unless the label
    // must read as written (an address, a name).
    QString shownText() const;
    void setKeepsCase(bool keeps);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Kind m_kind;
    QString m_iconName;
    QColor m_accent;
    QColor m_surfaceInk;
    bool m_hover = false;
    bool m_keepsCase = false;
    QPointer<QObject> m_scope;
};
