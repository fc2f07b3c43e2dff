#pragma once
// A layer drawn inside the application's window over the root app, the
// ground of its dialogs and sheets: it covers the root app and follows its
// size, speaks the language's direction, takes the focus while open, and a
// press beside its content or Escape asks it to go.

#include <QList>
#include <QPointer>
#include <QWidget>

class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }

protected:
    // The layer covers the root app around context (or context's window).
    explicit OverlayLayer(QWidget* context);

    QWidget* host() const { return m_host; }
    // Covers the host, lays the content out over it and takes the focus;
    // false when the host is gone.
    bool cover();
    // Hides the layer; false when it was not open.
    bool uncover();

    // The part of the layer a press does not dismiss.
    virtual QWidget* content() const = 0;
    virtual void layoutContent() = 0;
    // A press beside the content or Escape (asked first when the layer
    // holds unsaved input).
    virtual void dismissRequested() = 0;

    // The open layers of type Layer over the root app around context, oldest first.
    template <class Layer>
    static QList<Layer*> openLayers(const QWidget* context);

    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void askToDismiss();

    QPointer<QWidget> m_host;
    bool m_open = false;
};

// The host widget dialogs and messages cover for context: the root app (the
// widget holding its AppScope), else context's window.
QWidget* overlayHostFor(const QWidget* context);

template <class Layer>
QList<Layer*> OverlayLayer::openLayers(const QWidget* context)
{
    QList<Layer*> open;
    if (QWidget* host = overlayHostFor(context)) {
        for (Layer* layer : host->findChildren<Layer*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (layer->isOpen())
                open.append(layer);
        }
    }
    return open;
}
