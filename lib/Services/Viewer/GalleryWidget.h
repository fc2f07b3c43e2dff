#pragma once
// The full-screen viewer of one photo given by its address: zoom and pan,
// a blurred-photo or coloured background, bars that a tap hides and shows
// again, and a save button.

#include <QColor>
#include <QWidget>

class PhotoBackground;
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
    bool isBlurred() const { return m_blurred; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QString chosenColour() const { return m_chosenColour; }

    void toggleBars();
    void openSettings();
    ZoomablePhotoView* view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply();
    void chooseColour(const QString& label);

    QString m_url;
    bool m_barsShown = true;
    bool m_blurred = true;
    QColor m_backgroundColor = Qt::white;
    QString m_chosenColour;

    PhotoBackground* m_background;
    ZoomablePhotoView* m_view;
    ViewerAppBar* m_bar;
    SlidingAppBar* m_slidingBar;
    QPushButton* m_saveButton;
};
