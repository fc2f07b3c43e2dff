/*
 * Lists the classes held by the shared Admin_Class_Provider as cards showing student numbers and
 * fees. The constructor stacks a loading, a list and a failure page, subscribes rebuild to the
 * provider and starts a read. On a provider notice rebuild takes over the rows, lets LazyRows keep
 * or make cards and picks the page. A card holds its own row and calls details or edit on the
 * screen. Opening, retrying, pulling and closing the edit form merely call Get_Data; the new rows
 * come back through the listener.
 */
#include "Admin/Class_Manage.h"

#include "Admin/AdminCards.h"
#include "Admin/ClassDetails.h"
#include "Admin/EditClass.h"
#include "Services/Data/AsRead.h"
#include "Model/Payment.h"
#include "Providers/Admin_Class_Provider.h"
#include "Services/AppServices.h"
#include "Services/Network/Network.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ProviderList.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "Widget/RelativeTime.h"
#include "Widget/TextMoney.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace class_manage {

constexpr int kBadgeSide = 52;
// Widest the card column may grow, in pixels; narrower windows shrink it.
constexpr int kMaxListWidth = 760;

using admin_cards::shownTextOf;
using admin_cards::textOf;

// The icon's name is kept as a property rather than drawn here, because ClassCard::applyTheme has
// to paint the icon again in a new colour at each theme change.
QToolButton* barButton(const QString& label, const QString& icon, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(label);
    button->setProperty("iconName", icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(18, 18));
    return button;
}

// One class as a card, made on demand by the factory in rebuild. Clicking the card or its view
// button opens the details, the edit button opens the form; both calls go to the screen with the
// card's own row.
class ClassCard : public Card {
public:
    ClassCard(const Json& row, Class_Manage* screen, QWidget* parent) : Card(parent), m_row(row), m_screen(screen)
    {
        setObjectName(QStringLiteral("classCard"));
        setProperty("classId", textOf(row, "id"));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 8);
        column->setSpacing(8);
        auto* top = new QHBoxLayout;
        top->setSpacing(12);
        top->addWidget(new admin_cards::SchoolBadge(kBadgeSide, 4, this), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        m_title = styledLabel(shownTextOf(row, "title"), QStringLiteral("classCardTitle"), 16, QFont::Bold, this);
        // A title in Latin letters lines up with the Arabic lines at the right.
        m_title->setAlignment(Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute);
        texts->addWidget(m_title);
        // The values are isolated from the Arabic captions, so digits and signs keep their order
        // within the right-to-left line.
        const QStringList lines = {
            QStringLiteral("عدد الطلاب : ") + bidi::isolateLtr(shownTextOf(row, "total_students")),
            QStringLiteral("القسط : ") + classFeeText(row, "cost"),
            QStringLiteral("الكتب : ") + classFeeText(row, "books_cost"),
            QStringLiteral("الزي : ") + classFeeText(row, "clothes_cost"),
            QStringLiteral("الاختبار : ") + classFeeText(row, "exam_cost"),
        };
        for (const QString& line : lines) {
            QLabel* label = styledLabel(line, QStringLiteral("classCardLine"), 13, QFont::Normal, this);
            m_lines.append(label);
            texts->addWidget(label);
        }
        top->addLayout(texts, 1);
        // The format must match the whole text: a day without a time of day gives an invalid
        // QDateTime, which is passed on as it is.
        const QDateTime added = QDateTime::fromString(shownTextOf(row, "createdate"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A date that cannot be read shows no age rather than a wrong one.
        m_age = styledLabel(QString(), QStringLiteral("classCardAge"), 12, QFont::Normal, this);
        relative_time::follow(m_age, added);
        top->addWidget(m_age, 0, Qt::AlignTop);
        column->addLayout(top);

        m_divider = admin_cards::divider(this);
        column->addWidget(m_divider);
        auto* bar = new QHBoxLayout;
        m_view = barButton(QStringLiteral("عرض"), QStringLiteral("visibility"), QStringLiteral("classViewButton"), this);
        m_edit = barButton(QStringLiteral("تعديل"), QStringLiteral("edit"), QStringLiteral("classEditButton"), this);
        m_delete = barButton(QStringLiteral("حذف"), QStringLiteral("delete"), QStringLiteral("classDeleteButton"), this);
        // Classes are not deleted from here.
        m_delete->setEnabled(false);
        bar->addStretch(1);
        // Equal stretches before, between and after the buttons spread them evenly over the card's
        // width.
        for (QToolButton* button : {m_view, m_edit, m_delete}) {
            bar->addWidget(button);
            bar->addStretch(1);
        }
        column->addLayout(bar);
        // The row is held once, by the card (a row of long texts is not copied for each button).
        connect(m_view, &QToolButton::clicked, this, [this] {
            // The screen is held by a guarded pointer, so a click after it is gone does nothing.
            if (m_screen)
                m_screen->details(m_row);
        });
        connect(m_edit, &QToolButton::clicked, this, [this] {
            if (m_screen)
                m_screen->edit(m_row);
        });
        // Runs last because it uses the labels, the divider and the buttons made above.
        applyTheme();
    }

    // Called at construction and at each palette change. It takes every colour afresh from the
    // theme, so repeated calls do not build on earlier results.
    void applyTheme()
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const bool dark = theme.isDark();
        setTextColour(m_title, theme.scheme->onSurface);
        for (QLabel* line : m_lines)
            setTextColour(line, theme.scheme->onSurfaceVariant);
        setTextColour(m_age, theme.scheme->onSurfaceVariant);
        admin_cards::paintDivider(m_divider, theme.scheme->outlineVariant);
        // The dark theme gets the lighter tone of each hue and the light theme the deeper one;
        // readableOn then adjusts it to the card.
        const QColor orange = dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xEF, 0x6C, 0x00);
        const QColor red = dark ? QColor(0xFF, 0x8A, 0x80) : QColor(0xD3, 0x2F, 0x2F);
        const QList<QPair<QToolButton*, QColor>> hues = {
            {m_view, orange}, {m_edit, theme.scheme->primary}, {m_delete, red}};
        for (const auto& [button, colour] : hues) {
            // Each hue as deep (or as light) as its label needs on the card.
            QColor shown = design::readableOn(colour, theme.cardColor, theme.pageBackground, 5.2);
            // Fading comes after the contrast step, so a disabled button ends up fainter than an
            // enabled one of the same hue.
            if (!button->isEnabled())
                shown.setAlphaF(0.45f);
            // The colour is drawn into the icon, so a palette change alone would leave the old
            // one; the icon is made again.
            button->setIcon(assets::icon(button->property("iconName").toString(), shown));
            QPalette buttonPalette = button->palette();
            buttonPalette.setColor(QPalette::ButtonText, shown);
            buttonPalette.setColor(QPalette::Disabled, QPalette::ButtonText, shown);
            button->setPalette(buttonPalette);
        }
    }

protected:
    // The base class finishes its own handling before the sheet opens. A left click on the view or
    // edit button is consumed by that button and does not arrive here, so editing does not open
    // the details as well.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Card::mouseReleaseEvent(event);
        if (m_screen)
            m_screen->details(m_row);
    }

    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // applyTheme sets palettes itself. The flag makes a palette event that reaches the card
        // meanwhile pass without starting applyTheme inside itself.
        if (event->type() == QEvent::PaletteChange && !m_theming) {
            m_theming = true;
            applyTheme();
            m_theming = false;
        }
    }

private:
    // Held by value, so the card does not depend on m_rows, which rebuild replaces while unchanged
    // cards live on.
    Json m_row;
    QPointer<Class_Manage> m_screen;
    QLabel* m_title = nullptr;
    QList<QLabel*> m_lines;
    QLabel* m_age = nullptr;
    QWidget* m_divider = nullptr;
    QToolButton* m_view = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
    bool m_theming = false;
};

} // namespace class_manage

// A fee has three outcomes. Blank text such as "  " gives the absent text alone, without a
// currency; "250000" is accepted by TextMoney and shown in its form; "free" leaves ok false and is
// shown as received. The last two are followed by the row's currency if it has one.
QString classFeeText(const Json& row, std::string_view key)
{
    // As far as a card shows it: a fee of megabytes is no number either.
    const QString fee = class_manage::shownTextOf(row, key);
    // A fee the row lacks is no fee of 0: it stays absent.
    if (fee.trimmed().isEmpty())
        return pay::absentText();
    bool ok = false;
    QString shown = TextMoney(fee, &ok);
    if (!ok)
        shown = fee;
    const QString currency = class_manage::shownTextOf(row, "currency");
    if (currency.trimmed().isEmpty())
        return bidi::isolateLtr(shown);
    // Amount and currency are isolated separately, so an Arabic currency name cannot reorder the
    // digits beside it.
    return bidi::isolateLtr(shown) + QStringLiteral(" ") + bidi::isolate(currency);
}

Class_Manage::Class_Manage(QWidget* parent) : QWidget(parent)
{
    using namespace class_manage;
    setObjectName(QStringLiteral("classManage"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QString(), this);
    m_frame->setObjectName(QStringLiteral("classManageFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = new QWidget(m_states);
    m_loadingView->setObjectName(QStringLiteral("classLoadingView"));
    auto* loading = new QVBoxLayout(m_loadingView);
    auto* dots = new LottieWidget(QStringLiteral("assets/images/Animation/loading-dots-in-yellow.json"), m_loadingView);
    dots->setFixedSize(160, 80);
    loading->addStretch(1);
    loading->addWidget(dots, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    m_states->addWidget(m_loadingView);

    m_area = design::contentScrollArea(m_states, QStringLiteral("classListArea"));
    auto* cards = new QWidget(m_area);
    auto* centre = new QHBoxLayout(cards);
    centre->setContentsMargins(12, 12, 12, 24);
    auto* column = new QWidget(cards);
    column->setMaximumWidth(kMaxListWidth);
    m_cardColumn = new QVBoxLayout(column);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(10);
    m_empty = styledLabel(QStringLiteral("لاتوجد مراحل حتى الان !"), QStringLiteral("classEmptyText"), 16, QFont::DemiBold,
                          column);
    m_empty->setAlignment(Qt::AlignCenter);
    // The empty text holds position 0 and the stretch stays at the end. The 1 handed to LazyRows
    // below is the position of the first card, so another widget added before the cards has to
    // raise it.
    m_cardColumn->addWidget(m_empty);
    m_cardColumn->addStretch(1);
    centre->addWidget(column, 1, Qt::AlignTop);
    m_area->setWidget(cards);
    // The cards follow the empty text, made as the list scrolls to them.
    m_lazyCards = new LazyRows(m_area, m_cardColumn, 1, this);
    m_states->addWidget(m_area);
    m_failure = makeFailureView(m_states, QStringLiteral("classFailure"),
                                [] { ProviderList::get<Admin_Class_Provider>().Get_Data(); });
    m_states->addWidget(m_failure);
    // Inserted at the stack's own index, the notice lands directly above it and outside its pages,
    // so it can be seen whichever page is shown.
    m_frame->body()->insertWidget(m_frame->body()->indexOf(m_states),
                                  new RefreshNotice(ProviderList::get<Admin_Class_Provider>(),
                                                    [] { ProviderList::get<Admin_Class_Provider>().Get_Data(); },
                                                    m_frame->bodyWidget()));
    // done() follows Get_Data directly and does not wait for a notice from the provider; the rows
    // arrive through the listener.
    m_pull = new PullToRefresh(m_area, [](std::function<void()> done) {
        ProviderList::get<Admin_Class_Provider>().Get_Data();
        done();
    });

    // Subscribed before the read below starts, so no notice from that read is missed.
    ProviderList::listen<Admin_Class_Provider>(this, [this] { rebuild(); });
    // Read again at each opening: the list read before may be old, or its
    // read may have failed.
    ProviderList::get<Admin_Class_Provider>().Get_Data();
    // Shows what the provider holds at this moment, without waiting for its next notice.
    rebuild();
    applyTheme();
}

// Asks the stack itself, so the answer cannot drift from what is displayed.
bool Class_Manage::showsLoading() const
{
    return m_states->currentWidget() == m_loadingView;
}

// Brings title, cards and page in line with the provider. It runs at construction and on the
// provider's notices, and reads everything afresh, so an extra call does no harm.
void Class_Manage::rebuild()
{
    const Admin_Class_Provider& provider = ProviderList::get<Admin_Class_Provider>();
    const QList<Json>& rows = provider.items();
    m_frame->setTitle(QStringLiteral("أدارة المراحل الدراسية : ") + bidi::isolateLtr(QString::number(rows.size())));
    // m_rows takes the new list before the update, because the factory below reads m_rows by
    // index. The old list is kept aside so that LazyRows can compare the two.
    QList<Json> replaced = std::exchange(m_rows, rows);
    QWidget* column = m_cardColumn->parentWidget();
    // The list read again keeps its cards of unchanged rows and its place.
    m_lazyCards->update(replaced, m_rows, [this, column](int index) -> QWidget* {
        return new class_manage::ClassCard(m_rows.at(index), this, column);
    });
    // The rows replaced go off the window's thread (the provider let go of its own).
    net::freeAside(std::move(replaced));
    // The text lies on the list page, so an empty list shows it only there; while loading or after
    // a failure another page covers it.
    m_empty->setVisible(rows.isEmpty());
    const ListState state = provider.listState();
    if (state == ListState::Failed)
        m_failure->showFailure(provider.loadError());
    // The cast gives the conditional a common type: StateView and QScrollArea pointers do not
    // convert to each other.
    m_states->setCurrentWidget(state == ListState::Loading  ? m_loadingView
                               : state == ListState::Failed ? m_failure
                                                            : static_cast<QWidget*>(m_area));
}

void Class_Manage::details(const Json& row)
{
    using class_manage::textOf;
    ClassDetails(this, textOf(row, "createdate"), textOf(row, "title"), textOf(row, "total_students"));
}

void Class_Manage::edit(const Json& row)
{
    using class_manage::textOf;
    // Without a navigator around this widget, edit does nothing. The form's factory below copies
    // the row, since the reference belongs to a card that a rebuild may delete.
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The form is told which fields the row lacks: it sends none of them back.
    auto form = [row]() -> QWidget* {
        using as_read::valueOf;
        return new EditClass(valueOf(row, "title"), valueOf(row, "cost"), valueOf(row, "clothes_cost"),
                             valueOf(row, "exam_cost"), valueOf(row, "books_cost"), textOf(row, "id"),
                             textOf(row, "total_students"));
    };
    // The result is ignored, so the list is read again whether the form was saved or merely
    // closed.
    navigator->push(SlideRightRoute(form, QStringLiteral("EditClass")), [](const QVariant&) { ProviderList::get<Admin_Class_Provider>().Get_Data(); });
}

void Class_Manage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyTheme();
}

// Only the empty text is coloured here; the cards follow a palette change in their own
// changeEvent.
void Class_Manage::applyTheme()
{
    setTextColour(m_empty, AppScope::themeOf(this).scheme->onSurfaceVariant);
}
