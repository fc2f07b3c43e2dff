#pragma once
// The full-screen viewer of one photo given by its address: zoom and pan,
// a blurred-photo or coloured background, bars that a tap hides and shows
// again, and a save button.

#include "Services/Viewer/PhotoBackground.h"

#include <QColor>
#include <QWidget>

class QPushButton;
class SlidingAppBar;
class ViewerAppBar;
class ZoomablePhotoView;

class GalleryWidget : public QWidget {
    Q_OBJECT
public:
    // mode: the callers' tag ("1"); every value shows the same.
    explicit GalleryWidget(const QString& url, const QString& mode = QStringLiteral("1"), QWidget* parent = nullptr);

    static constexpr int kAppBarHeight = 35;
    static constexpr int kSlideMs = 400;

    const QString& url() const { return m_url; }
    bool barsShown() const { return m_barsShown; }
    bool isBlurred() const { return m_backgroundChoice.blurred; }
    QColor backgroundColor() const { return m_backgroundChoice.color; }
    QString chosenColour() const { return m_backgroundChoice.label; }

    void toggleBars();
    void openSettings();
    ZoomablePhotoView* view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();

    QString m_url;
    bool m_barsShown = true;
    BackgroundChoice m_backgroundChoice;

    PhotoBackground* m_background;
    ZoomablePhotoView* m_view;
    ViewerAppBar* m_bar;
    SlidingAppBar* m_slidingBar;
    QPushButton* m_saveButton;
};
