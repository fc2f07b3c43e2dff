#include "Services/Viewer/GalleryWidget.h"

#include "Services/AppServices.h"
#include "Services/Data/Preferences.h"
#include "Services/SlidingAppBar.h"
#include "Services/Viewer/PhotoBackground.h"
#include "Services/Viewer/ViewerChrome.h"
#include "Services/Viewer/ViewerSettingsSheet.h"
#include "Services/Viewer/ZoomablePhotoView.h"
#include "Services/Viewer/saveImageToDevice.h"
#include "UI/AppScope.h"
#include "localization/Languages.h"

#include <QPushButton>
#include <QToolButton>

namespace {

const QColor kBlack87(0, 0, 0, 222);

QStringList colourChoices()
{
    return {QStringLiteral("ابيض"), QStringLiteral("اسود"), QStringLiteral("شفاف")};
}

} // namespace

GalleryWidget::GalleryWidget(const QString& url, const QString& mode, QWidget* parent)
    : QWidget(parent)
    , m_url(url)
    , m_chosenColour(QStringLiteral("شفاف"))
{
    Q_UNUSED(mode);
    setObjectName(QStringLiteral("galleryWidget"));
    setFocusPolicy(Qt::StrongFocus);
    const Languages& texts = AppScope::textsOf(parent ? parent : this);
    m_blurred = services().preferences().flag(QStringLiteral("backgroundTran"), true);

    m_background = new PhotoBackground(this);
    m_view = new ZoomablePhotoView(this);
    connect(m_view, &ZoomablePhotoView::tapped, this, &GalleryWidget::toggleBars);
    connect(m_view, &ZoomablePhotoView::photoLoaded, this, [this] { m_background->setPhoto(m_view->photo()); });

    m_bar = new ViewerAppBar(texts.imageViewer(), kAppBarHeight, this);
    m_bar->setBackground(QColor(255, 255, 255, 100));
    m_bar->setForeground(Qt::black);
    m_bar->setTitlePointSize(15);
    QToolButton* settings = viewers::iconButton(QStringLiteral("settings"), Qt::black, 22, texts.displaySettings(),
                                                QStringLiteral("settingsButton"), m_bar);
    connect(settings, &QToolButton::clicked, this, &GalleryWidget::openSettings);
    m_bar->addAction(settings);
    m_slidingBar = new SlidingAppBar(m_bar, kSlideMs, this);

    m_saveButton = new QPushButton(QStringLiteral("حفظ"), this);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    m_saveButton->setStyleSheet(QStringLiteral("QPushButton { background: #26a69a; color: white; border-radius: 20px; "
                                               "padding: 8px 18px; font-weight: bold; }"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveImageToDevice(m_url, this); });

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
    m_background->setColor(m_backgroundColor);
    m_background->setBlurred(m_blurred);
}

void GalleryWidget::openSettings()
{
    ViewerSettingsSheet::Content content;
    content.title = QStringLiteral("أعدادات العرض");
    content.colourHeading = QStringLiteral("لون الخلفية");
    content.colours = colourChoices();
    content.height = 300;
    ViewerSettingsSheet* sheet = ViewerSettingsSheet::open(this, content);
    connect(sheet, &ViewerSettingsSheet::colourChosen, this, [this](int, const QString& label) { chooseColour(label); });
}

void GalleryWidget::chooseColour(const QString& label)
{
    m_chosenColour = label;
    const QStringList choices = colourChoices();
    if (label == choices.at(0)) {
        m_backgroundColor = Qt::white;
        m_blurred = false;
    } else if (label == choices.at(1)) {
        m_backgroundColor = kBlack87;
        m_blurred = false;
    } else {
        m_blurred = true;
    }
    services().preferences().setValue(QStringLiteral("backgroundTran"), m_blurred);
    apply();
}

void GalleryWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(rect());
    m_view->setGeometry(rect());
    m_slidingBar->setGeometry(0, 0, width(), kAppBarHeight);
    const QSize save = m_saveButton->sizeHint();
    const int x = isRightToLeft() ? 16 : width() - save.width() - 16;
    m_saveButton->setGeometry(x, height() - save.height() - 24, save.width(), save.height());
    m_background->lower();
    m_slidingBar->raise();
    m_saveButton->raise();
}
