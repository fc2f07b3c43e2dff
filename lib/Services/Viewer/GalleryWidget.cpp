/*
 * Shows a single photo, filling the widget, over a background that can use the same photo, with an
 * app bar and a save button that a tap hides or brings back. A tap or a colour choice changes the
 * stored state first and then calls apply, which passes that state to the child widgets. No layout
 * manages the children: resizeEvent places them and sets their stacking.
 */
#include "Services/Viewer/GalleryWidget.h"

#include "Services/SlidingAppBar.h"
#include "Services/Viewer/ViewerChrome.h"
#include "Services/Viewer/ViewerSettingsSheet.h"
#include "Services/Viewer/ZoomablePhotoView.h"
#include "Services/Viewer/saveImageToDevice.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QPushButton>
#include <QToolButton>

GalleryWidget::GalleryWidget(const QString& url, const QString& mode, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_backgroundChoice(BackgroundChoice::stored())
{
    Q_UNUSED(mode);
    setObjectName(QStringLiteral("galleryWidget"));
    setFocusPolicy(Qt::StrongFocus);
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    m_backgroundChoice.label = BackgroundChoice::labels().at(2);  // "شفاف" whatever is stored

    m_background = new PhotoBackground(this);
    m_view = new ZoomablePhotoView(this);
    connect(m_view, &ZoomablePhotoView::tapped, this, &GalleryWidget::toggleBars);
    // The background gets its photo from the view once that has loaded, so the address is loaded
    // here just once.
    connect(m_view, &ZoomablePhotoView::photoLoaded, this, [this] { m_background->setPhoto(m_view->photo()); });

    m_bar = viewers::photoAppBar(texts.imageViewer(), kAppBarHeight, this);
    QToolButton* settings = viewers::iconButton(QStringLiteral("settings"), Qt::black, 22, texts.displaySettings(),
                                                QStringLiteral("settingsButton"), m_bar);
    connect(settings, &QToolButton::clicked, this, &GalleryWidget::openSettings);
    m_bar->addAction(settings);
    m_slidingBar = new SlidingAppBar(m_bar, kSlideMs, this);

    m_saveButton = viewers::photoSaveButton(this);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveImageToDevice(m_url, this); });

    // Loading starts after the signals are connected, so even a photo reported at once reaches the
    // background. apply comes last because it uses the bar, the button and the background made
    // above.
    m_view->load(url);
    apply();
}

void GalleryWidget::toggleBars()
{
    m_barsShown = !m_barsShown;
    apply();
}

void GalleryWidget::apply()
{
    m_slidingBar->setBarVisible(m_barsShown);
    m_saveButton->setVisible(m_barsShown);
    m_background->showChoice(m_backgroundChoice);
}

void GalleryWidget::openSettings()
{
    ViewerSettingsSheet::Content content;
    content.title = QStringLiteral("أعدادات العرض");
    content.colourHeading = QStringLiteral("لون الخلفية");
    content.colours = BackgroundChoice::labels();
    content.height = 300;
    ViewerSettingsSheet* sheet = ViewerSettingsSheet::open(this, content);
    connect(sheet, &ViewerSettingsSheet::colourChosen, this, [this](int, const QString& label) {
        m_backgroundChoice.choose(label);
        apply();
    });
}

void GalleryWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    m_view->setGeometry(rect());
    m_slidingBar->setGeometry(0, 0, width(), kAppBarHeight);
    const QSize save = m_saveButton->sizeHint();
    // The button sits 16 from the trailing edge: in a width of 400, a button 48 wide starts at
    // 336, or at 16 when right to left.
    const int x = isRightToLeft() ? 16 : width() - save.width() - 16;
    m_saveButton->setGeometry(x, height() - save.height() - 24, save.width(), save.height());
    // The photo view covers the whole widget, so the bar and button must be above it to be seen
    // and clicked, and the background below it.
    m_background->lower();
    m_slidingBar->raise();
    m_saveButton->raise();
}
