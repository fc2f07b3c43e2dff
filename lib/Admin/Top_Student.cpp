/*
 * Shows the season's top students as one scrolling list, with a heading for each year group and a
 * numbered card for each entry. load() reads the groups through the cache into m_groups, rebuild()
 * flattens them into rows, and LazyRows asks makeRow() for the widgets. The flags m_loading,
 * m_failed and m_stale, together with whether m_groups is empty, decide in showState() which view
 * is in front and whether the failed-reload line appears, so they must be set before it runs. A
 * card's delete button leads through confirmDelete() to deleteEntry(), and an accepted deletion
 * starts load() again.
 */
#include "Admin/Top_Student.h"

#include "Admin/Add_TopStudent.h"
#include "Admin/AdminCards.h"
#include "Admin/AdminSheet.h"
#include "Model/SessionValues.h"
#include "Providers/CachedRead.h"
#include "Providers/JsonListModel.h"
#include "Services/AppServices.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/AdminAnswer.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/Network.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/RefreshNotice.h"
#include "UI/Design/StateView.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/LazyRows.h"
#include "Widget/LottieWidget.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"
#include "localization/Languages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace top_student {

const char* const kWaiting = "assets/images/Animation/loading-star-waiting.json";
const char* const kStar = "assets/images/Animation/star-animation.json";
// Widest the column of rows may grow, so cards don't stretch across a wide window.
constexpr int kMaxListWidth = 720;
constexpr int kAddMargin = 16;

using admin_cards::textOf;

// The object name is the key by which colourGroup() finds these lines again; changing it here
// alone would leave them without the theme's colour.
QWidget* divider(QWidget* parent)
{
    return admin_cards::divider(parent, QStringLiteral("topDivider"));
}

// The entry's place in its group, on a gold disc.
class Rank : public QWidget {
public:
    // position counts from 1, as listRowsOf() numbers the entries; paintEvent() uses position - 1
    // as an index, so 0 must not be passed.
    Rank(int position, QWidget* parent) : QWidget(parent), m_position(position)
    {
        setObjectName(QStringLiteral("topRank"));
        // The number is painted rather than held in a label, so a screen reader gets it from here.
        setAccessibleName(QString::number(position));
        setFixedSize(40, 40);
    }
    int position() const { return m_position; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        static const QColor medals[] = {QColor(0xF9, 0xA8, 0x25), QColor(0x9E, 0x9E, 0x9E), QColor(0xA1, 0x6B, 0x3F)};
        const ThemeData& theme = AppScope::themeOf(this);
        // Places 1 to 3 take a medal, for example place 2 takes medals[1], the grey one; from
        // place 4 on the theme's secondary container colours are used.
        QColor fill = m_position <= 3 ? medals[m_position - 1] : theme.scheme->secondaryContainer;
        QColor ink = m_position <= 3 ? QColor(Qt::white) : theme.scheme->onSecondaryContainer;
        // White where it reads on the medal, dark on the gold and the silver;
        // the bronze is deepened as far as its number needs.
        ink = design::onColor(fill, ink);
        if (design::contrastRatio(ink, fill) < design::kMinTextContrast)
            fill = design::fillFor(fill, ink);
        painter.setBrush(fill);
        painter.drawEllipse(rect());
        painter.setPen(ink);
        painter.setFont(withPixelSize(font(), 16, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_position));
    }

private:
    int m_position;
};

// One entry's card: place, name, class and delete button. It keeps no reference to the entry,
// since the texts and the id are copied out in the constructor, and it deletes nothing itself but
// hands id and name to the screen's confirmDelete().
class EntryCard : public Card {
public:
    EntryCard(int position, const Json& entry, Top_Student* screen, QWidget* parent) : Card(parent)
    {
        setObjectName(QStringLiteral("topEntryCard"));
        setProperty("topId", textOf(entry, "top_id"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(12);
        row->addWidget(new Rank(position, this));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        const QString name = textOf(entry, "student");
        m_name = styledLabel(name, QStringLiteral("topEntryName"), 15, QFont::Bold, this);
        m_class = styledLabel(textOf(entry, "class"), QStringLiteral("topEntryClass"), 13, QFont::Normal, this);
        // Names in Latin letters line up with the Arabic ones at the right.
        for (QLabel* label : {m_name, m_class}) {
            // In a right-to-left widget Qt mirrors AlignRight to the left; AlignAbsolute switches
            // that off, so right here means the physical right.
            label->setAlignment(Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute);
            texts->addWidget(label);
        }
        row->addLayout(texts, 1);
        m_delete = new QToolButton(this);
        m_delete->setObjectName(QStringLiteral("topDeleteButton"));
        m_delete->setText(QStringLiteral("حذف"));
        m_delete->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_delete->setAutoRaise(true);
        m_delete->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_delete);
        // The click handler holds the screen weakly and the id and name by value, so it depends
        // neither on the entry's Json nor on the screen still being there.
        QPointer<Top_Student> owner(screen);
        const QString id = textOf(entry, "top_id");
        connect(m_delete, &QToolButton::clicked, this, [owner, id, name] {
            if (owner)
                owner->confirmDelete(id, name);
        });
        // Must come after the labels and the button are made, because applyTheme() uses the three
        // pointers unchecked.
        applyTheme();
    }

protected:
    void changeEvent(QEvent* event) override
    {
        Card::changeEvent(event);
        // A theme change reaches the card as a palette change. m_theming keeps applyTheme() from
        // being entered again should its own colouring bring another such event to this card.
        if (event->type() == QEvent::PaletteChange && !m_theming) {
            m_theming = true;
            applyTheme();
            m_theming = false;
        }
    }

private:
    void applyTheme()
    {
        const ThemeData& theme = AppScope::themeOf(this);
        setTextColour(m_name, theme.scheme->onSurface);
        setTextColour(m_class, theme.scheme->onSurfaceVariant);
        // A lighter red on the dark theme and a deeper one on the light theme; icon and text share
        // it, and the icon has to be fetched again because its colour is part of it.
        const QColor red = theme.isDark() ? QColor(0xFF, 0x8A, 0x80) : QColor(0xD3, 0x2F, 0x2F);
        m_delete->setIcon(assets::icon(QStringLiteral("delete"), red));
        QPalette palette = m_delete->palette();
        palette.setColor(QPalette::ButtonText, red);
        m_delete->setPalette(palette);
    }

    QLabel* m_name = nullptr;
    QLabel* m_class = nullptr;
    QToolButton* m_delete = nullptr;
    bool m_theming = false;
};

// Builds a centred animation with a text under it, for the waiting and the empty view. The label
// is handed back through text, which must not be null, and starts out blank: applyTexts() fills it
// in the current language. The view belongs to parent.
QWidget* animationView(const char* asset, QLabel** text, const QString& objectName, QWidget* parent)
{
    auto* view = new QWidget(parent);
    view->setObjectName(objectName);
    auto* column = new QVBoxLayout(view);
    auto* animation = new LottieWidget(QString::fromLatin1(asset), view);
    animation->setFixedSize(200, 200);
    column->addStretch(1);
    column->addWidget(animation, 0, Qt::AlignHCenter);
    *text = plainLabel(QString(), view);
    (*text)->setAlignment(Qt::AlignCenter);
    (*text)->setFont(withPixelSize((*text)->font(), 16, QFont::DemiBold));
    column->addWidget(*text);
    column->addStretch(1);
    return view;
}

} // namespace top_student

Top_Student::Top_Student(QWidget* parent) : QWidget(parent)
{
    using namespace top_student;
    setObjectName(QStringLiteral("topStudent"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(QStringLiteral("ألطلاب المتميزين"), this);
    m_frame->setObjectName(QStringLiteral("topStudentFrame"));
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);
    // Over the list: the line that says when a reload of the groups shown
    // failed.
    m_notice = new RefreshNotice([this] { return m_stale && !m_loading && !m_groups.isEmpty(); }, [this] { load(); },
                                 m_frame->bodyWidget());
    m_frame->body()->addWidget(m_notice);
    m_states = new QStackedWidget(m_frame->bodyWidget());
    m_frame->body()->addWidget(m_states, 1);

    m_loadingView = animationView(kWaiting, &m_loadingText, QStringLiteral("topLoadingView"), m_states);
    m_states->addWidget(m_loadingView);
    m_emptyView = animationView(kStar, &m_emptyText, QStringLiteral("topEmptyView"), m_states);
    m_states->addWidget(m_emptyView);
    m_failure = new StateView(m_states);
    m_failure->setObjectName(QStringLiteral("topFailureView"));
    connect(m_failure, &StateView::retryRequested, this, [this] { load(); });
    m_states->addWidget(m_failure);

    m_area = design::contentScrollArea(m_states, QStringLiteral("topListArea"));
    auto* page = new QWidget(m_area);
    auto* centre = new QHBoxLayout(page);
    // The bottom margin of 88 is 24 more than the add button's height of 48 plus its margin of 16,
    // which leaves room to scroll the last card clear of the floating button.
    centre->setContentsMargins(12, 0, 12, 88);
    auto* column = new QWidget(page);
    column->setMaximumWidth(kMaxListWidth);
    m_column = new QVBoxLayout(column);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    auto* star = new LottieWidget(QString::fromLatin1(kStar), column);
    star->setFixedSize(140, 140);
    m_column->addWidget(star, 0, Qt::AlignHCenter);
    m_column->addStretch(1);
    centre->addWidget(column, 1, Qt::AlignTop);
    m_area->setWidget(page);
    m_states->addWidget(m_area);
    // done() is called as soon as load() returns, so the pull gesture isn't tied to
    // loadFinished(); the rows already shown stay in view during the read.
    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        load();
        done();
    });

    // A child of the screen itself and in no layout, so that it floats over the list:
    // resizeEvent() places it and showState() raises it above the frame.
    m_add = new AppButton(AppButton::Filled, QStringLiteral("اضافة"), this);
    m_add->setObjectName(QStringLiteral("topAddButton"));
    m_add->setIconName(QStringLiteral("add"));
    m_add->setFixedHeight(48);
    connect(m_add, &QAbstractButton::clicked, this, [this] { add(); });

    // These two come last: applyTexts() writes to the labels made above, and load() calls
    // showState() at once, which uses the stack, the notice and the add button.
    applyTexts();
    load();
}

Top_Student::~Top_Student()
{
    // The callbacks given to cachedRead() hold a bare this, so the read is let go before the
    // members they write to are destroyed.
    providers::dropRead(m_read);
}

// Starts a read without emptying m_groups, so a reload keeps the rows on screen. The marks of an
// earlier failure are cleared before showState(), which is why a retry from the failure view goes
// back to the waiting view.
void Top_Student::load()
{
    m_loading = true;
    m_failed = false;
    m_stale = false;
    showState();
    // The season code is percent-encoded so that a character such as & in it can't end the
    // parameter early.
    const QString url = net::apiAddress(QStringLiteral("API/Student_Top.php?code="))
        + percentEncode(session().seasonCodeText());
    providers::cachedRead(this, m_read, url, net::Shape::List, [this](Json& value) {
        // When jsonRows() finds no list of rows, the groups become empty and the empty view
        // appears, not the failure view. The flags are settled before rebuild(), because that ends
        // in showState(), which reads them.
        m_groups = jsonRows(std::move(value)).value_or(QList<Json>());
        m_failed = false;
        m_stale = false;
        m_loading = false;
        rebuild();
        emit loadFinished();
    }, [this](const QString& words) {
        // Nothing cached and no answer: the list says so and offers a retry
        // rather than waiting for ever.
        m_failureWords = words;
        m_loading = false;
        // With no groups to show, the failure view takes the whole area; with groups from an
        // earlier read, the rows stay and the notice above them appears instead. The two flags are
        // opposites here.
        m_failed = m_groups.isEmpty();
        m_stale = !m_failed;
        showState();
        emit loadFinished();
    }, [this](const QString&) {
        // The cached groups shown could not be read again.
        m_loading = false;
        m_stale = !m_groups.isEmpty();
        showState();
    });
}

// Flattens the groups into one list, each heading followed by its entries. Suppose group 0 has
// students A, a value that is no row, and B, and group 1 has no students: the rows as (group,
// entry, position) are (0, -1, 0), (0, 0, 1) for A, (0, 2, 2) for B and (1, -1, 0). entry keeps
// the index in the source array, while position skips what can't be shown.
QList<Top_Student::ListRow> Top_Student::listRowsOf(const QList<Json>& groups)
{
    QList<ListRow> rows;
    for (qsizetype group = 0; group < groups.size(); ++group) {
        const Json* year = json::member(groups.at(group), "year");
        // The heading is added before the students are looked at, so a group without a usable
        // array still shows its year. The copy in shown takes part in ListRow's comparison, so a
        // changed year or name makes the row unequal even at the same place.
        rows.append({group, -1, 0, year ? *year : Json()});
        const Json* entries = json::member(groups.at(group), "students");
        if (!entries || !entries->is_array())
            continue;
        // Numbered within the group, over the entries that can be shown.
        int position = 0;
        for (std::size_t entry = 0; entry < entries->size(); ++entry) {
            if (json::isRow((*entries)[entry]))
                rows.append({group, qsizetype(entry), ++position, (*entries)[entry]});
        }
    }
    return rows;
}

// Makes the widget for one row, as a child of the list's column. The row holds places in m_groups,
// so m_groups may not be replaced without rebuild() following, as it does in load().
QWidget* Top_Student::makeRow(int index)
{
    using namespace top_student;
    const ListRow& row = m_listRows.at(index);
    const Json& group = m_groups.at(row.group);
    QWidget* column = m_column->parentWidget();
    // A row with entry >= 0 exists only where listRowsOf() found the "students" array and a valid
    // entry in it, so neither is checked again.
    if (row.entry >= 0)
        return new EntryCard(row.position, (*json::member(group, "students"))[std::size_t(row.entry)], this, column);
    auto* block = new QWidget(column);
    block->setObjectName(QStringLiteral("topGroup"));
    block->setProperty("year", textOf(group, "year"));
    auto* blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(0, 4, 0, 0);
    blockColumn->setSpacing(8);
    blockColumn->addWidget(divider(block));
    // In the screen's language, and true of a group of any size.
    QLabel* heading = styledLabel(QStringLiteral("الطلاب الأوائل للسنة الدراسية"), QStringLiteral("topGroupHeading"), 18,
                                  QFont::Bold, block);
    heading->setAlignment(Qt::AlignCenter);
    blockColumn->addWidget(heading);
    blockColumn->addWidget(divider(block));
    // Isolated as left-to-right so that a year written like "2023 - 2024" isn't turned round by
    // the right-to-left layout.
    QLabel* year = styledLabel(bidi::isolateLtr(admin_cards::shownTextOf(group, "year")), QStringLiteral("topGroupYear"),
                               16, QFont::DemiBold, block);
    year->setAlignment(Qt::AlignCenter);
    blockColumn->addWidget(year);
    // Headings are made while scrolling, long after applyTexts() coloured those that existed then,
    // so a new one gets its colours here. One made before the scope is followed is coloured by the
    // next applyTexts().
    if (m_scope)
        colourGroup(block);
    return block;
}

void Top_Student::rebuild()
{
    // Each year's heading and each entry's card are made as the list
    // scrolls to them: an answer of thousands of years, or one year of
    // thousands of students, opens as fast as the sample's.
    if (!m_rows)
        m_rows = new LazyRows(m_area, m_column, 1, this);
    // Rows read again as they are shown change nothing on screen; changed
    // ones keep the list's place.
    m_rows->show(m_listRows, listRowsOf(m_groups), [this](int index) { return makeRow(index); });
    // Needed even when the rows are unchanged, since the end of loading or a change between empty
    // and filled may call for another view.
    showState();
}

void Top_Student::showState()
{
    QWidget* shown = m_area;
    // Rows shown stay while they are read again.
    if (m_loading && m_groups.isEmpty())
        shown = m_loadingView;
    else if (m_failed)
        shown = m_failure;
    else if (m_groups.isEmpty())
        shown = m_emptyView;
    // The words are refreshed before the view comes to the front, as each failed read may bring
    // different ones.
    if (shown == m_failure)
        m_failure->showFailure(m_failureWords);
    m_states->setCurrentWidget(shown);
    // The notice's condition reads m_stale, m_loading and m_groups, so it has to be asked again
    // whenever one of them changes.
    m_notice->refresh();
    m_add->raise();
}

void Top_Student::confirmDelete(const QString& topId, const QString& name)
{
    auto* sheet = new AdminSheet(this);
    sheet->setObjectName(QStringLiteral("topDeleteSheet"));
    sheet->setLayoutDirection(Qt::RightToLeft);
    sheet->setTitle(QStringLiteral("هل انت متاكد من عملية الحذف"));
    // The name is isolated so that Latin letters in it don't disturb the order of the
    // right-to-left text.
    sheet->setText(bidi::isolate(name));
    sheet->setConfirm(QStringLiteral("حذف الان"), QStringLiteral("delete"), QColor(0xE5, 0x39, 0x35));
    // The request runs later, when the button is pressed, so it holds the screen weakly and tests
    // it after done() has run.
    QPointer<Top_Student> self(this);
    // The sheet goes at once; the answer is told on the list.
    sheet->setRequest([self, topId](AdminSheet::Done done) {
        done(true);
        if (self)
            self->deleteEntry(topId);
    });
    sheet->open();
}

// Sends the entry's id and leaves the list alone until the answer comes: the card disappears
// through the reload, not by being removed here.
void Top_Student::deleteEntry(const QString& topId)
{
    FormBody form;
    form.add(QStringLiteral("top_id"), topId);
    QPointer<Top_Student> self(this);
    net::postFormAnswer(net::apiAddress(QStringLiteral("API/Admin_kw/Top/Delete_Top")), form, nullptr,
                        net::AnswerRule::Plain, [self](const net::AdminAnswer& answer) {
        // The answer may arrive after the screen has gone. Its outcome is then told through
        // write_notice, with no list to reload and no signal to send.
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        if (admin_cards::reportAnswer(answer, self, QStringLiteral("تم الحذف بنجاح"), QStringLiteral("لم يتم حذف بنجاح")))
            self->load();
        // Sent whether or not the deletion went through. After a success the reload has been
        // started by then but need not have ended; loadFinished() tells of that.
        emit self->deleteFinished();
    });
}

void Top_Student::add()
{
    // Without a navigator around the screen there is nowhere to push the form, and the button does
    // nothing.
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return;
    // The list stays as it is until it is pulled down.
    navigator->push(SlideRightRoute([]() -> QWidget* { return new Add_TopStudent(QStringLiteral("all"), QString(), QString()); },
                                    QStringLiteral("Add_TopStudent")));
}

// The theme and language come from the surroundings, so the scope is followed when the parent
// changes or the screen is shown, after the base class has handled the event. The constructor's
// applyTexts() may have run before the final parent was known.
bool Top_Student::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        AppScope::follow(this, m_scope, [this] { applyTexts(); });
    return handled;
}

void Top_Student::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At least 120 wide, or wider if the label needs it: a hint of 96 gives 120, a hint of 150
    // stays 150. The height is the 48 fixed in the constructor.
    const QSize size(qMax(m_add->sizeHint().width(), 120), m_add->height());
    admin_cards::placeAtReadingEnd(m_add, this, size, top_student::kAddMargin);
}

// Sets the texts and colours that depend on language and theme, for the two animation views and
// the headings made so far. Entry cards aren't touched, as they recolour themselves on a palette
// change.
void Top_Student::applyTexts()
{
    const Languages& texts = AppScope::textsOf(this);
    const ThemeData& theme = AppScope::themeOf(this);
    m_loadingText->setText(texts.pleaseWait());
    m_emptyText->setText(texts.notAvailableNow());
    setTextColour(m_loadingText, theme.scheme->onSurfaceVariant);
    setTextColour(m_emptyText, theme.scheme->onSurfaceVariant);
    colourGroup(this);
}

// Finds its widgets by object name at any depth below root, but not root itself. That suits both
// callers: makeRow() passes one new heading block, applyTexts() the whole screen.
void Top_Student::colourGroup(QWidget* root)
{
    const ThemeData& theme = AppScope::themeOf(this);
    for (QWidget* line : root->findChildren<QWidget*>(QStringLiteral("topDivider")))
        admin_cards::paintDivider(line, theme.scheme->outlineVariant);
    for (QLabel* heading : root->findChildren<QLabel*>(QStringLiteral("topGroupHeading")))
        setTextColour(heading, theme.scheme->primary);
    for (QLabel* year : root->findChildren<QLabel*>(QStringLiteral("topGroupYear")))
        setTextColour(year, theme.scheme->onSurface);
}
