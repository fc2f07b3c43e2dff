#include "Home/Top.h"

#include "Admin/AdminCards.h"
#include "Home/HomeRecords.h"
#include "Providers/Top_Student_Provider.h"
#include "Services/Network/AddressParts.h"
#include "Services/Network/Network.h"
#include "Services/Scheduler.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Theme/DesignTokens.h"
#include "UI/ProviderList.h"
#include "UI/ShellContext.h"
#include "Widget/CachedNetworkImage.h"
#include "Widget/ConfettiBurst.h"
#include "Widget/ElidedLabel.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace top_page {

const QColor kGradientTop(0x31, 0x1B, 0x92);
const QColor kGradientMiddle(0x51, 0x2D, 0xA8);
// Deep enough that white names on the medal cards near the foot reach the AA
// contrast (the lighter 0x7E57C2 left them at 3.8:1).
const QColor kGradientBottom(0x5E, 0x35, 0xB1);
const QColor kGold(0xFF, 0xD7, 0x00);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kBronze(0xCD, 0x7F, 0x32);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kDeepOrangeAccent(0xFF, 0x6E, 0x40);
const QColor kLightDeepOrange(0xFF, 0xAB, 0x91);

const char* const kWaitingAnimation = "assets/images/Animation/loading-star-waiting.json";
const char* const kEmptyAnimation = "assets/images/Animation/star-animation.json";
const char* const kTrophy = "emoji_events";
const char* const kStar = "grade";

constexpr int kStateInset = 28;
constexpr int kAnimationSize = 190;
// Above a year's heading (the gap after the cards before it, or the list's
// top) and below the last card.
constexpr int kYearTop = 16;
constexpr int kListBottom = 42;
constexpr int kCardsInset = 12;
constexpr int kCardGap = 10;
constexpr int kCardRadius = 16;
constexpr int kCardPadding = 10;
constexpr int kBadgeWidth = 34;
constexpr int kChipRadius = 12;
// On a wide window the list keeps a readable column in the middle.
constexpr int kColumnMaxWidth = 760;

QColor withAlpha(QColor colour, qreal opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor white(qreal opacity)
{
    return withAlpha(Qt::white, opacity);
}

QFont sized(const QWidget* widget, int pixelSize, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* whiteLabel(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent, qreal opacity = 1.0)
{
    QLabel* label = plainLabel(text, parent);
    label->setFont(sized(label, pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, white(opacity));
    label->setPalette(palette);
    return label;
}

QLabel* iconLabel(const char* name, const QColor& colour, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(assets::iconPixmap(QString::fromLatin1(name), colour, size, parent->devicePixelRatioF()));
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A text of the row as far as a card shows it: a name of megabytes costs no
// more than one line.
QString shownTextOf(const Json& row, std::string_view key)
{
    return shownText(admin_cards::shownTextOf(row, key));
}

QString titleText(const Languages& texts)
{
    return QStringLiteral("- ") + texts.topStudents() + QStringLiteral(" -");
}

// A rounded box of one fill, with an optional border: the card, the pill and
// the score chip.
class RoundedBox : public QWidget {
public:
    RoundedBox(const QColor& fill, qreal radius, QWidget* parent) : QWidget(parent), m_fill(fill), m_radius(radius) {}

    void setBorder(const QColor& colour, qreal width)
    {
        m_border = colour;
        m_borderWidth = width;
        update();
    }
    QColor fill() const { return m_fill; }
    QColor border() const { return m_border; }
    qreal borderWidth() const { return m_borderWidth; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal inset = m_borderWidth / 2.0;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        // "Fully rounded" is half the height.
        const qreal radius = std::min(m_radius, box.height() / 2.0);
        painter.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : QPen(Qt::NoPen));
        painter.setBrush(m_fill);
        painter.drawRoundedRect(box, radius, radius);
    }

private:
    QColor m_fill;
    qreal m_radius;
    QColor m_border;
    qreal m_borderWidth = 0;
};

// A widget on a disc of one colour filling it.
class Disc : public QWidget {
public:
    Disc(const QColor& fill, QWidget* parent) : QWidget(parent), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_fill;
};

// The student's picture, circular, inside a ring.
class RankPicture : public Disc {
public:
    RankPicture(const QString& url, const Top::RankStyle& style, QWidget* parent) : Disc(style.ring, parent)
    {
        setObjectName(QStringLiteral("topPicture"));
        setFixedSize(2 * style.ringRadius, 2 * style.ringRadius);
        m_image = buildCachedNetworkImage(url, this);
        m_image->setObjectName(QStringLiteral("topPictureImage"));
        m_image->setCornerRadius(style.pictureRadius);
        const int inset = style.ringRadius - style.pictureRadius;
        m_image->setGeometry(inset, inset, 2 * style.pictureRadius, 2 * style.pictureRadius);
    }

    CachedNetworkImage* image() const { return m_image; }

private:
    CachedNetworkImage* m_image = nullptr;
};

// The trophy of a medal's rank on a disc of the page's deepest tone: the
// medal keeps its own colour (bronze stays bronze) and still stands out, as
// it could not on the light card over the gradient.
class MedalBadge : public Disc {
public:
    MedalBadge(const Top::RankStyle& style, QWidget* parent) : Disc(style.badgeGround, parent)
    {
        setObjectName(QStringLiteral("topMedal"));
        setFixedSize(kBadgeWidth, kBadgeWidth);
        auto* centre = new QHBoxLayout(this);
        centre->setContentsMargins(0, 0, 0, 0);
        QLabel* icon = iconLabel(kTrophy, style.badge, 22, this);
        icon->setObjectName(QStringLiteral("topRankBadge"));
        icon->setProperty("trophy", true);
        centre->addWidget(icon, 0, Qt::AlignCenter);
    }
};

// One student: badge, picture, name and class, score chip.
class StudentRankCard : public RoundedBox {
public:
    StudentRankCard(int rank, const Json& student, QWidget* parent)
        : RoundedBox(white(Top::rankStyle(rank).boxAlpha / 255.0), kCardRadius, parent)
    {
        const Top::RankStyle style = Top::rankStyle(rank);
        setObjectName(QStringLiteral("topStudentCard"));
        setProperty("rank", rank);
        setBorder(style.border, style.borderWidth);
        setMaximumWidth(kColumnMaxWidth - 2 * kCardsInset);

        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
        row->setSpacing(0);

        if (style.trophy) {
            row->addWidget(new MedalBadge(style, this), 0, Qt::AlignVCenter);
        } else {
            QLabel* badge = whiteLabel(QString::number(rank), 16, QFont::Bold, this, 0.85);
            badge->setObjectName(QStringLiteral("topRankBadge"));
            badge->setProperty("trophy", false);
            badge->setAlignment(Qt::AlignCenter);
            badge->setFixedWidth(kBadgeWidth);
            row->addWidget(badge, 0, Qt::AlignVCenter);
        }
        row->addSpacing(8);

        row->addWidget(new RankPicture(Top::pictureUrl(student), style, this), 0, Qt::AlignVCenter);
        row->addSpacing(12);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->setContentsMargins(0, 0, 0, 0);
        auto* name = new ElidedLabel(shownTextOf(student, "student"), this);
        name->setObjectName(QStringLiteral("topName"));
        name->setFont(sized(name, style.nameSize, QFont::ExtraBold));
        name->setColor(Qt::white);
        texts->addWidget(name);
        auto* group = new ElidedLabel(shownTextOf(student, "class"), this);
        group->setObjectName(QStringLiteral("topClass"));
        group->setFont(sized(group, 12, QFont::Normal));
        group->setColor(white(0.95));
        texts->addWidget(group);
        row->addLayout(texts, 1);
        row->addSpacing(8);

        auto* chip = new RoundedBox(style.chip, kChipRadius, this);
        chip->setObjectName(QStringLiteral("topScoreChip"));
        auto* chipRow = new QHBoxLayout(chip);
        chipRow->setContentsMargins(10, 6, 10, 6);
        chipRow->setSpacing(3);
        QLabel* score = whiteLabel(Top::scoreText(student), 14, QFont::Bold, chip);
        score->setObjectName(QStringLiteral("topScore"));
        chipRow->addWidget(score, 0, Qt::AlignVCenter);
        QLabel* star = iconLabel(kStar, style.star, 16, chip);
        star->setObjectName(QStringLiteral("topStar"));
        chipRow->addWidget(star, 0, Qt::AlignVCenter);
        row->addWidget(chip, 0, Qt::AlignVCenter);
        // A student without a score gets no chip: a star alone reads as a
        // score that failed to show.
        const bool scored = !score->text().trimmed().isEmpty();
        chip->setVisible(scored);

        setAccessibleName(scored ? QStringLiteral("%1. %2, %3, %4")
                                       .arg(QString::number(rank), name->text(), group->text(), score->text())
                                 : QStringLiteral("%1. %2, %3").arg(QString::number(rank), name->text(), group->text()));
    }
};

// The head of one school year: trophy, heading, the year in a pill. Its
// students' cards follow it in the list.
class YearHead : public QWidget {
public:
    YearHead(const Json& year, const Languages& texts, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("topYearHead"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setMaximumWidth(kColumnMaxWidth);
        auto* column = new QVBoxLayout(this);
        // The cards' gap below the pill comes from the list.
        column->setContentsMargins(0, kYearTop, 0, 16 - kCardGap);
        column->setSpacing(0);

        column->addWidget(iconLabel(kTrophy, kAmber, 42, this), 0, Qt::AlignHCenter);
        column->addSpacing(4);
        QLabel* heading = whiteLabel(texts.topDistinguishedStudents(), 20, QFont::Bold, this);
        heading->setObjectName(QStringLiteral("topYearHeading"));
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        column->addWidget(heading);
        column->addSpacing(4);

        auto* pill = new RoundedBox(white(0.15), 1000, this);
        pill->setObjectName(QStringLiteral("topYearPill"));
        auto* pillRow = new QHBoxLayout(pill);
        pillRow->setContentsMargins(12, 3, 12, 3);
        QLabel* yearText = whiteLabel(shownTextOf(year, "year"), 13, QFont::DemiBold, pill);
        yearText->setObjectName(QStringLiteral("topYear"));
        pillRow->addWidget(yearText);
        column->addWidget(pill, 0, Qt::AlignHCenter);
    }
};

// The waiting and the empty state: an animation over a line of white text.
QWidget* statePage(const char* animation, QLabel** text, const QString& name, QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kStateInset, kStateInset, kStateInset, kStateInset);
    column->setSpacing(8);
    column->addStretch(1);
    auto* lottie = new LottieWidget(QString::fromLatin1(animation), page);
    lottie->setObjectName(name + QStringLiteral("Animation"));
    lottie->setFixedSize(kAnimationSize, kAnimationSize);
    column->addWidget(lottie, 0, Qt::AlignHCenter);
    *text = whiteLabel(QString(), 16, QFont::DemiBold, page);
    (*text)->setObjectName(name + QStringLiteral("Text"));
    (*text)->setAlignment(Qt::AlignCenter);
    (*text)->setWordWrap(true);
    column->addWidget(*text);
    column->addStretch(1);
    return page;
}

} // namespace top_page

QColor Top::lightestCardGround(int boxAlpha)
{
    return design::over(top_page::white(boxAlpha / 255.0), top_page::kGradientBottom);
}

namespace top_page {

// The score chip of a card: a deep shade of hue at 45 %, more opaque only
// as far as the white score (4.5:1) and the star (3:1) need on the lightest
// card of the page.
QColor chipUnder(const QColor& hue, const QColor& star, int boxAlpha)
{
    const QColor card = Top::lightestCardGround(boxAlpha);
    const QColor deep = hue.darker(300);
    qreal opacity = 0.45;
    const auto holds = [&] {
        const QColor chip = design::over(withAlpha(deep, opacity), card);
        return design::contrastRatio(Qt::white, chip) >= design::kMinTextContrast
            && design::contrastRatio(star, chip) >= design::kMinShapeContrast;
    };
    while (!holds() && opacity < 1.0)
        opacity = std::min(1.0, opacity + 0.05);
    return withAlpha(deep, opacity);
}

// The disc a medal's trophy sits on: the page's deepest tone, deeper still
// if the medal needs it to stand out by 3:1.
QColor groundUnder(const QColor& medal)
{
    QColor ground = kGradientTop;
    for (int step = 0; step < 20 && design::contrastRatio(medal, ground) < design::kMinShapeContrast; ++step)
        ground = ground.darker(115);
    return ground;
}

} // namespace top_page

Top::RankStyle Top::rankStyle(int rank)
{
    using namespace top_page;
    RankStyle style;
    style.trophy = rank >= 1 && rank <= 3;
    if (style.trophy) {
        style.medal = rank == 1 ? kGold : rank == 2 ? kSilver : kBronze;
        style.badge = style.medal;
        style.boxAlpha = 41;   // 16 %
        style.border = withAlpha(style.medal, 0.7);
        style.borderWidth = 1.5;
        style.pictureRadius = 24;
        style.ringRadius = 26;
        style.ring = withAlpha(style.medal, 0.3);
        style.nameSize = 16;
        style.chip = chipUnder(style.medal, style.medal, style.boxAlpha);
        style.star = style.medal;
        style.badgeGround = groundUnder(style.medal);
    } else {
        style.badge = white(0.7);
        style.boxAlpha = 20;   // 8 %
        style.border = white(0.1);
        style.borderWidth = 1;
        style.pictureRadius = 20;
        style.ringRadius = 22;
        style.ring = white(0.3);
        style.nameSize = 14;
        style.star = kLightDeepOrange;
        style.chip = chipUnder(kDeepOrangeAccent, style.star, style.boxAlpha);
    }
    return style;
}

QString Top::pictureUrl(const Json& student)
{
    const Json* image = json::member(student, "image1");
    const QString name = image ? json::textOf(*image) : QStringLiteral("null");
    if (name == QLatin1String("null"))
        return net::apiAddress(QStringLiteral("userprofile/img_avatar1.png"));
    return net::fileAddress(net::apiAddress(QStringLiteral("uploads/Student/")), name);
}

QString Top::scoreText(const Json& student)
{
    return home::displayText(student, "score");
}

Top::Top(QWidget* parent) : QWidget(parent)
{
    ShellContext* shell = ShellContext::current();
    build(shell ? std::shared_ptr<Scheduler>(&shell->scheduler(), [](Scheduler*) {}) : nullptr);
}

Top::Top(std::shared_ptr<Scheduler> scheduler, QWidget* parent) : QWidget(parent)
{
    build(std::move(scheduler));
}

Top::~Top() = default;

void Top::build(std::shared_ptr<Scheduler> scheduler)
{
    using namespace top_page;
    setObjectName(QStringLiteral("top"));
    const Languages& texts = AppScope::textsOf(parentWidget() ? parentWidget() : this);
    const int barHeight = AppScope::themeOf(parentWidget() ? parentWidget() : this).tokens.appBarHeight;

    // The burst of this visit, stopped until the page is set up.
    m_burst = new BurstController(BurstController::kDefaultDurationMs, std::move(scheduler), this);
    m_burst->setObjectName(QStringLiteral("topController"));

    m_states = new QStackedWidget(this);
    m_states->setObjectName(QStringLiteral("topStates"));
    m_states->addWidget(statePage(kWaitingAnimation, &m_waitingText, QStringLiteral("topWaiting"), m_states));
    m_states->addWidget(statePage(kEmptyAnimation, &m_emptyText, QStringLiteral("topEmpty"), m_states));

    auto* listPage = new QWidget(m_states);
    auto* listColumn = new QVBoxLayout(listPage);
    // The list scrolls below the bar; the gradient runs on behind it.
    listColumn->setContentsMargins(0, barHeight, 0, 0);
    // Over students kept from before a failed read.
    m_notice = new RefreshNotice([this] { return m_provider && m_provider->isStale(); },
                                 [this] {
                                     if (m_provider)
                                         m_provider->Show_Data();
                                 },
                                 listPage);
    listColumn->addWidget(m_notice);
    m_area = design::contentScrollArea(listPage, QStringLiteral("topListArea"));
    QPalette areaPalette = m_area->palette();
    areaPalette.setColor(QPalette::WindowText, Qt::white);
    m_area->setPalette(areaPalette);
    m_column = new QWidget(m_area);
    m_column->setObjectName(QStringLiteral("topColumn"));
    m_groups = new QVBoxLayout(m_column);
    m_groups->setContentsMargins(kCardsInset, 0, kCardsInset, kListBottom);
    m_groups->setSpacing(kCardGap);
    // The rows go above it.
    m_groups->addStretch(1);
    m_area->setWidget(m_column);
    m_column->setAutoFillBackground(false);
    // Each year's head and each student's card is a row of the list, made
    // as the list scrolls to it: a year of thousands of students, or
    // thousands of years, open as fast as the sample's.
    m_rows = new LazyRows(m_area, m_groups, 0, this);
    // Pulled (or F5): the list is read again, and the cards of students
    // read as they are shown stay.
    new PullToRefresh(m_area, [this](std::function<void()> done) {
        if (!m_provider) {
            done();
            return;
        }
        m_refreshDone = std::move(done);
        m_provider->Show_Data();
        refresh();
    });
    listColumn->addWidget(m_area);
    m_states->addWidget(listPage);
    // Below the bar, like the list.
    auto* failurePage = new QWidget(m_states);
    auto* failureColumn = new QVBoxLayout(failurePage);
    failureColumn->setContentsMargins(0, barHeight, 0, 0);
    failureColumn->addWidget(makeFailureView(failurePage, QStringLiteral("topFailure"), [this] {
        if (m_provider)
            m_provider->Show_Data();
    }, [this] { return m_provider ? m_provider->failure() : QString(); }));
    m_states->addWidget(failurePage);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("topAppBar"));
    m_bar->setFixedHeight(barHeight);
    auto* barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(16, 0, 16, 0);
    m_title = whiteLabel(titleText(texts), 20, QFont::Bold, m_bar);
    m_title->setObjectName(QStringLiteral("topTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    barRow->addWidget(m_title);

    m_confetti = new ConfettiBurst(m_burst, this);
    m_confetti->setOrigin([barHeight](const QSize& size) { return QPointF(size.width() / 2.0, barHeight); });
    m_confetti->hide();
    connect(m_burst, &BurstController::finished, this, [this] { showBurst(); });

    placeChildren();
    retext();

    Top_Student_Provider& provider = ProviderList::get<Top_Student_Provider>();
    m_provider = &provider;
    ProviderList::listen<Top_Student_Provider>(this, [this] { refresh(); });
    provider.Show_Data();
    m_burst->start();
    refresh();
}

bool Top::isBurstShown() const
{
    return m_confetti->isVisibleTo(this);
}

void Top::refresh()
{
    using namespace top_page;
    m_notice->refresh();
    if (!m_provider)
        return;
    if (m_refreshDone && !m_provider->isLoading())
        std::exchange(m_refreshDone, nullptr)();
    // A failed read with nothing to show says so, with a retry.
    const QList<Json>& years = m_provider->topStudentList();
    if (m_provider->hasFailed())
        m_view = View::Failure;
    else if (m_provider->isLoading() || !m_provider->hasList())
        m_view = View::Waiting;
    else
        m_view = std::any_of(years.cbegin(), years.cend(), json::isRow) ? View::List : View::Empty;
    if (m_view == View::List)
        rebuildList();
    m_states->setCurrentIndex(int(m_view));
    showBurst();
}

QList<Top::Entry> Top::entriesOf(const QList<Json>& years)
{
    QList<Entry> entries;
    for (qsizetype year = 0; year < years.size(); ++year) {
        if (!json::isRow(years[year]))
            continue;
        const Json* shownYear = json::member(years[year], "year");
        entries.append({year, -1, 0, shownYear ? *shownYear : Json()});
        const Json* students = json::member(years[year], "students");
        if (!students || !students->is_array())
            continue;
        // Ranks count every place the server sent, a row it sent unreadable included.
        int rank = 0;
        for (std::size_t student = 0; student < students->size(); ++student) {
            ++rank;
            if (json::isRow((*students)[student]))
                entries.append({year, qsizetype(student), rank, (*students)[student]});
        }
    }
    return entries;
}

void Top::rebuildList()
{
    using namespace top_page;
    // The provider hands over a new list for every answer that differs: the
    // same list shows as it is, wherever the user scrolled.
    const QList<Json>& years = m_provider->topStudentList();
    const AppScope* scope = AppScope::of(this);
    const QString language = scope ? scope->languageCode() : QString();
    if (m_listBuilt && years.constData() == m_shownRows.constData() && years.size() == m_shownRows.size()
        && language == m_shownLanguage)
        return;
    // The heads are worded in the page's language: another one makes them anew.
    const bool sameLanguage = m_listBuilt && language == m_shownLanguage;
    m_listBuilt = true;
    m_shownRows = years;
    m_shownLanguage = language;
    const auto make = [this](int index) -> QWidget* {
        const Entry& entry = m_entries.at(index);
        const Json& year = m_shownRows.at(entry.year);
        // As wide as the page up to the column's limit, centred beyond it.
        auto* row = new QWidget(m_column);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addStretch(1);
        if (entry.student < 0)
            line->addWidget(new YearHead(year, AppScope::textsOf(this), row), 1000);
        else
            line->addWidget(new StudentRankCard(entry.rank,
                                                (*json::member(year, "students"))[std::size_t(entry.student)], row),
                            1000);
        line->addStretch(1);
        return row;
    };
    // Students read again as they are shown change nothing on screen;
    // changed ones keep the list's place.
    if (sameLanguage) {
        m_rows->show(m_entries, entriesOf(m_shownRows), make);
    } else {
        m_entries = entriesOf(m_shownRows);
        m_rows->reset(int(m_entries.size()), make);
    }
}

void Top::showBurst()
{
    // Drawn only over the list, and only while this visit's burst runs.
    const bool shown = m_view == View::List && m_burst->isRunning();
    if (shown == m_confetti->isVisibleTo(this))
        return;
    m_confetti->setVisible(shown);
    if (shown)
        m_confetti->raise();
}

void Top::retext()
{
    using namespace top_page;
    const Languages& texts = AppScope::textsOf(this);
    m_title->setText(titleText(texts));
    m_waitingText->setText(texts.pleaseWait());
    m_emptyText->setText(texts.notAvailableNow());
    if (m_provider && m_view == View::List)
        rebuildList();
}

void Top::placeChildren()
{
    m_states->setGeometry(rect());
    m_confetti->setGeometry(rect());
    m_bar->setGeometry(0, 0, width(), m_bar->height());
    m_bar->raise();
    if (m_confetti->isVisibleTo(this))
        m_confetti->raise();
}

bool Top::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { retext(); });
    return handled;
}

void Top::paintEvent(QPaintEvent*)
{
    using namespace top_page;
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, kGradientTop);
    gradient.setColorAt(0.5, kGradientMiddle);
    gradient.setColorAt(1.0, kGradientBottom);
    painter.fillRect(rect(), gradient);
}

void Top::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}
