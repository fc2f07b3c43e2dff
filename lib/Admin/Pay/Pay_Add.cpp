/*
 * Builds the form that records payments for one student and posts them as a single request with
 * one item per ticked fee type. The constructor lays out either the given student's card or class
 * and student pickers, then the fee cards and the details card, and only then reads students and
 * applies the caller's options. Controls write into members such as m_studentId, m_ticked and
 * m_method, and refresh() derives the visible parts and the total from that state. _submitData
 * checks the state and posts it, and readAddAnswer handles the reply while the form still exists.
 * The student's fee state travels separately, through StudentCheck_Code.
 */
#include "Admin/Pay/Pay_Add.h"

#include "Admin/AdminCards.h"
#include "Admin/Pay/PayDetailsMultiple.h"
#include "Admin/Pay/PaymentItem.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Messages/SendLatch.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/FormBody.h"
#include "Services/Network/HavloCacheHelper.h"
#include "Services/Network/Network.h"
#include "Services/Network/Reader.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Constant/List_offline.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/Card.h"
#include "UI/Design/DropDown.h"
#include "UI/Design/PageFrame.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Design/ThinScrollBars.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "UI/Theme/DesignTokens.h"
#include "Widget/PlainLabel.h"
#include "utils/lookup_lists.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pay_entry_screen {

Q_LOGGING_CATEGORY(lcPayEntry, "velmora.admin.payentry")

const QString kAddPath = QStringLiteral("API/Admin_kw/Pay/addPay");
const QString kStatePath = QStringLiteral("API/Admin_kw/Student/Student_updateState");
const QString kStudentsPath = QStringLiteral("API/Admin_kw/Student/GetData.php");

// In pixels. With 1000 pixels available the column still stops at 640 and the rest stays empty
// beside it.
constexpr int kColumnMaxWidth = 640;
constexpr int kRing = 28;
constexpr int kNamePixels = 22;

// An absent value is sent and checked as the text "null".
QString orNull(const std::optional<QString>& value) { return value.value_or(QStringLiteral("null")); }

// An absent value, an empty one and the literal text "null" all count as unset, because orNull
// turns absence into "null" and a caller may pass that text on as an id.
bool isSet(const std::optional<QString>& value)
{
    const QString text = orNull(value);
    return !text.isEmpty() && text != QLatin1String("null");
}

// A missing key gives an invalid QVariant, which becomes nullopt here. Without the check
// toString() would turn it into an empty string, and the constructor could no longer tell "no year
// given" from a year.
std::optional<QString> argument(const QVariantMap& arguments, const char* key)
{
    const QVariant value = arguments.value(QLatin1String(key));
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

// The layout installs itself on the card and is owned by it. A widget holds one layout, so this is
// called once per card.
QVBoxLayout* cardColumn(Card* card)
{
    const DesignTokens& tokens = AppScope::themeOf(card).tokens;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    column->setSpacing(tokens.spaceM);
    return column;
}

// A picker followed by its label, as the form's rows read right to left.
QHBoxLayout* labelledPicker(QWidget* picker, const QString& label, const QString& labelName, QWidget* parent)
{
    const DesignTokens& tokens = AppScope::themeOf(parent).tokens;
    // Created without a parent: the caller's addLayout takes ownership. The label already belongs
    // to parent, and the picker takes all the spare width through its stretch of 1.
    auto* row = new QHBoxLayout;
    row->setSpacing(tokens.spaceM);
    row->addWidget(picker, 1);
    row->addWidget(styledLabel(label, labelName, tokens.textLabel, QFont::Bold, parent));
    return row;
}

QString studentEntry(const Json& row)
{
    return pay::studentChoice(row);
}

} // namespace pay_entry_screen

// The order matters. Each card has to be built before getDataStudent(), because that calls
// refresh(), which touches the ring, the total, the currency field and the save button without
// null checks.
Pay_Add::Pay_Add(const Options& options, QWidget* parent) : QWidget(parent), m_options(options)
{
    using namespace pay_entry_screen;
    setObjectName(QStringLiteral("Pay_Add"));
    // Typed, unsaved input is not left without a question.
    new UnsavedChangesGuard(this);
    setLayoutDirection(Qt::RightToLeft);
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_frame = new PageFrame(titleText(), this);
    outer->addWidget(m_frame);
    m_frame->body()->setContentsMargins(0, 0, 0, 0);

    QScrollArea* area = design::contentScrollArea(m_frame->bodyWidget(), QStringLiteral("payAddArea"));
    auto* content = new QWidget(area);
    auto* centring = new QHBoxLayout(content);
    centring->setContentsMargins(tokens.spaceL, tokens.spaceL, tokens.spaceL, tokens.spaceL);
    auto* holder = new QWidget(content);
    holder->setMaximumWidth(kColumnMaxWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(tokens.spaceL);

    m_loadingRing = new ProgressRing(kRing, holder);
    m_loadingRing->setObjectName(QStringLiteral("studentsLoading"));
    column->addWidget(m_loadingRing, 0, Qt::AlignHCenter);
    // Just one of the two cards exists, so the widgets of the other stay unset. That is why the
    // methods below test m_stateSwitch, m_classPicker and m_studentPicker before using them.
    if (m_options.singleStudent)
        column->addWidget(buildStudentCard(holder));
    else
        column->addWidget(buildPickerCard(holder));

    column->addWidget(admin_cards::themeDivider(holder, QStringLiteral("payTypesDivider")));
    QLabel* heading = styledLabel(typesHeading(), QStringLiteral("payTypesHeading"), tokens.textLabel, QFont::Bold, holder);
    heading->setWordWrap(true);
    // Leading is the right edge in the right-to-left page.
    heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    column->addWidget(heading);
    for (const auto& [code, label] : pay::feeTypeLabels())
        column->addWidget(buildFeeCard(code, label, holder));
    column->addWidget(buildDetailsCard(holder));
    column->addStretch(1);
    centring->addWidget(holder, 1);
    area->setWidget(content);
    m_frame->body()->addWidget(area, 1);

    // The first student request goes out before anything is set, so it
    // always carries the class "null".
    getDataStudent();
    m_currency->setText(pay::defaultCurrency());
    // value(0) gives an empty string when there are no methods, and _submitData refuses an empty
    // method.
    m_method = pay::paymentMethods().value(0);
    m_year = pay::defaultPaymentYear();
    if (m_options.singleStudent) {
        // Without a target year the default payment year set above stays.
        if (m_options.targetYear)
            m_year = *m_options.targetYear;
        m_classId = m_options.targetClassId;
        m_studentId = m_options.targetStudentId;
        // Only the exact text "1" switches the fee state on; an absent state or other text leaves
        // it off.
        m_stateSwitch->setChecked(m_options.targetStudentState.value_or(QString()) == QLatin1String("1"));
    }
    // The pickers report through activated, which fires for the user's choices only, so setting an
    // index here does not write back into m_method or m_year.
    m_methodPicker->setCurrentIndex(m_methodPicker->findData(m_method));
    int yearIndex = m_yearPicker->findData(m_year);
    if (yearIndex < 0) {
        // A year outside the list is still the one the caller asked for.
        m_yearPicker->addItem(m_year, m_year);
        // The added year is the last entry: with five years listed, the sixth gets index 5.
        yearIndex = m_yearPicker->count() - 1;
    }
    m_yearPicker->setCurrentIndex(yearIndex);
    // The currency field does not trigger a refresh, so the total text written during
    // getDataStudent() was made before the currency was known; this call writes it again.
    refresh();
}

// The handler of the student read works on this form's members, so a read still running is
// cancelled before they are destroyed.
Pay_Add::~Pay_Add()
{
    if (m_studentStream)
        m_studentStream->cancel();
}

// The card for a fixed student: the name, the fee-state switch and the button that saves that
// state. Flipping the switch changes only its text through refresh(); nothing is sent until the
// button is pressed, and saving a payment does not send the state.
QWidget* Pay_Add::buildStudentCard(QWidget* parent)
{
    using namespace pay_entry_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("payStudentCard"));
    QVBoxLayout* column = cardColumn(card);
    QLabel* name = styledLabel(m_options.targetStudentName.value_or(QString()), QStringLiteral("payStudentName"),
                               kNamePixels, QFont::Bold, card);
    name->setWordWrap(true);
    // A name in Latin letters heads the card at the right as an Arabic one does.
    name->setAlignment(bidi::startEdge(true) | Qt::AlignVCenter);
    column->addWidget(name);
    m_stateSwitch = new QCheckBox(card);
    m_stateSwitch->setObjectName(QStringLiteral("feeStateSwitch"));
    m_stateSwitch->setFont(withPixelSize(m_stateSwitch->font(), tokens.textBody, QFont::Bold));
    m_stateSwitch->setCursor(Qt::PointingHandCursor);
    connect(m_stateSwitch, &QCheckBox::toggled, this, [this] { refresh(); });
    column->addWidget(m_stateSwitch);
    m_saveState = new AppButton(AppButton::Outlined, saveStateText(), card);
    m_saveState->setObjectName(QStringLiteral("saveFeeStateButton"));
    m_saveState->setIconName(QStringLiteral("check_circle"));
    connect(m_saveState, &QPushButton::clicked, this,
            [this] { StudentCheck_Code(m_options.targetStudentId.value_or(QStringLiteral("null"))); });
    column->addWidget(m_saveState);
    return card;
}

// The card for choosing a student. Picking a class loads its students, typing in the search
// narrows the loaded rows without a new request, and picking a student sets m_studentId.
QWidget* Pay_Add::buildPickerCard(QWidget* parent)
{
    using namespace pay_entry_screen;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("payPickerCard"));
    QVBoxLayout* column = cardColumn(card);

    m_classPicker = new DropDown(card);
    m_classPicker->setObjectName(QStringLiteral("payClassPicker"));
    for (const LookupRow& row : classesList())
        m_classPicker->addItem(row.title, row.idText());
    // QComboBox selects the first item added to an empty list by itself. Without this reset the
    // first class would look chosen while m_classId is still unset and saving is refused.
    m_classPicker->setCurrentIndex(-1);
    connect(m_classPicker, &QComboBox::activated, this,
            [this](int index) { chooseClass(m_classPicker->itemData(index).toString()); });
    column->addLayout(labelledPicker(m_classPicker, classLabel(), QStringLiteral("payClassLabel"), card));

    m_search = new TextField(card);
    m_search->setObjectName(QStringLiteral("payStudentSearch"));
    m_search->setPlaceholderText(searchHint());
    m_search->setLeadingIcon(QStringLiteral("search"));
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { filterSearchResults(text); });
    column->addWidget(m_search);

    m_studentPicker = new DropDown(card);
    m_studentPicker->setObjectName(QStringLiteral("payStudentPicker"));
    m_studentPicker->setPlaceholderText(studentHint());
    connect(m_studentPicker, &QComboBox::activated, this,
            [this](int index) { chooseStudent(m_studentPicker->itemData(index).toString()); });
    column->addLayout(labelledPicker(m_studentPicker, studentLabel(), QStringLiteral("payStudentLabel"), card));
    return card;
}

// One card per fee code, with a tick and an amount field that refresh() shows only while the code
// is ticked. The code is the key that ties together m_ticked, m_ticks, m_amounts and m_amountRows,
// so it must be unique among the fee types.
QWidget* Pay_Add::buildFeeCard(const QString& code, const QString& label, QWidget* parent)
{
    using namespace pay_entry_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("feeCard_") + code);
    QVBoxLayout* column = cardColumn(card);
    auto* tick = new QCheckBox(label, card);
    tick->setObjectName(QStringLiteral("feeTick_") + code);
    tick->setFont(withPixelSize(tick->font(), tokens.textLabel, QFont::Bold));
    tick->setCursor(Qt::PointingHandCursor);
    tick->setChecked(m_ticked.contains(code));
    // clicked fires for the user's action only, whereas toggled would also fire for setChecked().
    // setTicked() calls setChecked() itself, so it is not entered again from there.
    connect(tick, &QCheckBox::clicked, this, [this, code](bool checked) { setTicked(code, checked); });
    column->addWidget(tick);
    m_ticks.insert(code, tick);

    auto* amount = new TextField(card);
    amount->setObjectName(QStringLiteral("feeAmount_") + code);
    amount->setPlaceholderText(amountLabel());
    amount->setLeadingIcon(QStringLiteral("attach_money"));
    // The amount is sent as typed, so nothing filters the text; the hint
    // only asks for the numeric keypad.
    amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(amount->lineEdit(), &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(amount);
    m_amounts.insert(code, amount);
    // The same widget is kept in two maps: m_amountRows decides what refresh() shows or hides,
    // while m_amounts is read for the total and the request.
    m_amountRows.insert(code, amount);
    return card;
}

// The total, the currency, the method, the year and the save button with its ring. The pickers
// only store the choice in m_method and m_year, since neither affects what refresh() draws.
QWidget* Pay_Add::buildDetailsCard(QWidget* parent)
{
    using namespace pay_entry_screen;
    const DesignTokens& tokens = AppScope::themeOf(this).tokens;
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("payDetailsCard"));
    QVBoxLayout* column = cardColumn(card);

    m_total = styledLabel(QString(), QStringLiteral("payTotal"), tokens.textTitle, QFont::Bold, card);
    column->addWidget(m_total);

    column->addWidget(styledLabel(currencyLabel(), QStringLiteral("payCurrencyLabel"), tokens.textLabel, QFont::Normal, card));
    m_currency = new TextField(card);
    m_currency->setObjectName(QStringLiteral("payCurrency"));
    m_currency->setPlaceholderText(currencyLabel());
    // The user cannot edit the currency; the constructor fills it, and _submitData refuses to send
    // while it is empty.
    m_currency->lineEdit()->setReadOnly(true);
    column->addWidget(m_currency);

    m_methodPicker = new DropDown(card);
    m_methodPicker->setObjectName(QStringLiteral("payMethodPicker"));
    for (const QString& method : pay::paymentMethods())
        m_methodPicker->addItem(method, method);
    connect(m_methodPicker, &QComboBox::activated, this,
            [this](int index) { m_method = m_methodPicker->itemData(index).toString(); });
    column->addLayout(labelledPicker(m_methodPicker, methodLabel(), QStringLiteral("payMethodLabel"), card));

    auto* yearRow = new QHBoxLayout;
    yearRow->setSpacing(tokens.spaceM);
    yearRow->addWidget(styledLabel(yearLabel(), QStringLiteral("payYearLabel"), tokens.textLabel, QFont::Bold, card));
    auto* yearIcon = new QLabel(card);
    yearIcon->setObjectName(QStringLiteral("payYearIcon"));
    design::setThemedIcon(yearIcon, QStringLiteral("calendar_month"), design::iconInk, tokens.iconSize);
    yearRow->addWidget(yearIcon);
    m_yearPicker = new DropDown(card);
    m_yearPicker->setObjectName(QStringLiteral("payYearPicker"));
    for (const QString& year : items_year())
        m_yearPicker->addItem(year, year);
    connect(m_yearPicker, &QComboBox::activated, this,
            [this](int index) { m_year = m_yearPicker->itemData(index).toString(); });
    yearRow->addWidget(m_yearPicker, 1);
    column->addLayout(yearRow);

    m_save = new AppButton(AppButton::Filled, saveText(), card);
    m_save->setObjectName(QStringLiteral("paySaveButton"));
    m_save->setIconName(QStringLiteral("check_circle"));
    connect(m_save, &QPushButton::clicked, this, &Pay_Add::_submitData);
    column->addWidget(m_save);
    m_savingRing = new ProgressRing(kRing, card);
    m_savingRing->setObjectName(QStringLiteral("paySaving"));
    column->addWidget(m_savingRing, 0, Qt::AlignHCenter);
    return card;
}

// Empties the rows first and then reads the students of m_classId, so while the read runs nobody
// from the former class can be picked. The answer may come twice, cached and then fresh, and each
// successful one replaces the rows.
void Pay_Add::getDataStudent()
{
    using namespace pay_entry_screen;
    m_studentsLoading = true;
    // A student picked from the former class must not be sent with the new one. In one-student
    // mode the id belongs to the caller and stays.
    if (!m_options.singleStudent)
        m_studentId.reset();
    m_allRows.clear();
    m_shownRows.clear();
    if (m_studentPicker)
        fillStudentPicker();
    refresh();

    // An unset class is sent as the text "null": the query ends in class=null, or in class=7 once
    // class "7" is chosen. The values are percent-encoded so that a character such as & cannot
    // split the query.
    const QString address = kStudentsPath + QStringLiteral("?code=") + percentEncode(session().seasonCodeText())
        + QStringLiteral("&type=student&class=") + percentEncode(orNull(m_classId));
    net::ReadRequest request;
    request.url = net::apiAddress(address);
    // The older load is dropped: its answers would overwrite the newer class.
    net::read(this, m_studentStream, std::move(request), [this](net::ReadAnswer& answer) {
        // The class's students were cleared when it was chosen: a failure
        // shows no other class's students, and says why.
        if (answer.failed()) {
            showMessage(answer.failure, this);
        } else {
            m_allRows = answer.takeRows();
            m_shownRows = m_allRows;
            if (m_studentPicker)
                fillStudentPicker();
        }
        // A cached answer only fills the picker. The ring stays and studentsLoaded waits until the
        // fresh answer is in.
        if (answer.cached)
            return;
        m_studentsLoading = false;
        refresh();
        if (!answer.failed())
            emit studentsLoaded();
    });
}

// Narrows m_shownRows from m_allRows, never from the previous result, so deleting a letter brings
// rows back. With "Sara" and "Omar" loaded, the query "OM" leaves Omar; if Sara was chosen,
// m_studentId is reset, so a student no longer in the picker cannot be charged.
void Pay_Add::filterSearchResults(const QString& query)
{
    if (query.isEmpty()) {
        m_shownRows = m_allRows;
    } else {
        // The query is not trimmed: a typed space has to occur in the name as well.
        const QString needle = query.toLower();
        m_shownRows.clear();
        for (const Json& row : std::as_const(m_allRows)) {
            if (json::field(row, "stud_name", QString()).toLower().contains(needle))
                m_shownRows.append(row);
        }
        // A student fixed by the caller is not dropped by a search.
        if (m_studentId && !m_options.singleStudent) {
            const bool shown = std::any_of(m_shownRows.cbegin(), m_shownRows.cend(), [this](const Json& row) {
                return json::field(row, "stud_id", QString()) == *m_studentId;
            });
            if (!shown)
                m_studentId.reset();
        }
    }
    if (m_studentPicker)
        fillStudentPicker();
}

// Rebuilds the entries from m_shownRows and selects the row of m_studentId, or none. The signals
// are blocked because clearing and refilling would otherwise report index changes the user never
// made.
void Pay_Add::fillStudentPicker()
{
    const QSignalBlocker blocker(m_studentPicker);
    m_studentPicker->clear();
    int chosen = -1;
    for (const Json& row : std::as_const(m_shownRows)) {
        const QString id = json::field(row, "stud_id", QString());
        if (m_studentId && id == *m_studentId)
            chosen = m_studentPicker->count();
        m_studentPicker->addItem(pay_entry_screen::studentEntry(row), id);
    }
    // Set last, since filling the list can move the current index. With -1 no student is selected
    // and the hint shows.
    m_studentPicker->setCurrentIndex(chosen);
}

// m_classId is stored before getDataStudent(), which builds its address from it. A class that
// loaded without students counts as not loaded here, so picking it again repeats the read.
void Pay_Add::chooseClass(const QString& classId)
{
    // The class shown picked again, its students in: they stay, and so does
    // the student chosen among them (a failed read is tried again).
    const bool same = m_classId == classId && !m_studentsLoading && !m_allRows.isEmpty();
    m_classId = classId;
    if (m_classPicker) {
        const QSignalBlocker blocker(m_classPicker);
        m_classPicker->setCurrentIndex(m_classPicker->findData(classId));
    }
    if (!same)
        getDataStudent();
}

// Refills the picker instead of only storing the id, so that a call from code shows the choice
// just as a click does.
void Pay_Add::chooseStudent(const QString& studentId)
{
    m_studentId = studentId;
    if (m_studentPicker)
        fillStudentPicker();
}

// Keeps m_ticked, the check box and the amount in step, whether called by a click or from code.
// m_ticked holds each code once, in the order of ticking, which is also the order of the items
// sent. An unknown code is ignored, as the lookups below would give null widgets for it.
void Pay_Add::setTicked(const QString& code, bool ticked)
{
    if (!m_ticks.contains(code))
        return;
    if (ticked && !m_ticked.contains(code))
        m_ticked.append(code);
    if (!ticked) {
        m_ticked.removeAll(code);
        // A hidden amount must not come back when the fee is ticked again. The code has already
        // left m_ticked, so the refresh this text change triggers no longer counts it.
        m_amounts.value(code)->setText(QString());
    }
    const QSignalBlocker blocker(m_ticks.value(code));
    m_ticks.value(code)->setChecked(ticked);
    refresh();
}

// Only ticked fees count. With two fees ticked, holding "100" and "50", just those two texts go to
// pay::sumOf.
QString Pay_Add::totalText() const
{
    QStringList amounts;
    for (const QString& code : m_ticked)
        amounts.append(m_amounts.value(code)->text());
    return pay::moneyText(pay::sumOf(amounts), m_currency->text().trimmed());
}

bool Pay_Add::feeStateOn() const { return m_stateSwitch && m_stateSwitch->isChecked(); }

// Checks everything before m_saving is set, so a refused input leaves the form ready for another
// try. One bad amount stops the whole request; no part of the payment is sent.
void Pay_Add::_submitData()
{
    using namespace pay_entry_screen;
    // refresh() hides the button during a save, but a direct call can still arrive here, and a
    // second request could store the payment twice.
    if (m_saving)
        return;
    if (!isSet(m_studentId) || !isSet(m_classId) || m_method.isEmpty() || m_method == QLatin1String("null")
        || m_currency->text().isEmpty() || m_ticked.isEmpty()) {
        showMessage(missingFieldsText(), this);
        return;
    }
    // Fees ticked as A with "250" and then B with "40" become two objects in that order, each
    // holding its payment_type and its money. The amount goes out as the typed text; the parsed
    // value is used only for the check.
    Json items = Json::array();
    for (const QString& code : std::as_const(m_ticked)) {
        const QString amount = m_amounts.value(code)->text();
        // Money::parse refuses "nan", "inf" and amounts beyond any real sum.
        if (amount.isEmpty() || !pay::Money::parse(amount)) {
            showMessage(badAmountText(), this);
            return;
        }
        Json item = Json::object();
        item["payment_type"] = json::toStd(code);
        item["money"] = json::toStd(amount);
        items.push_back(std::move(item));
    }
    m_saving = true;
    refresh();

    const FormBody form{{QStringLiteral("student"), orNull(m_studentId)},
                        {QStringLiteral("class"), orNull(m_classId)},
                        {QStringLiteral("currency"), m_currency->text()},
                        {QStringLiteral("payment_method"), m_method},
                        {QStringLiteral("year"), m_year},
                        {QStringLiteral("items"), json::dumpText(items)},
                        {QStringLiteral("code"), session().seasonCodeText()}};
    QPointer<Pay_Add> self(this);
    // Not tied to the form: a payment sent is stored or not whether the form
    // stays, and the list hears of a stored one either way.
    net::postFormAnswer(net::apiAddress(kAddPath), form, nullptr, net::AnswerRule::StatusIgnored,
                        [self, stored = m_onStored,
                         student = m_studentId.value_or(QString())](const net::AdminAnswer& answer) {
        if (answer.succeeded() && stored)
            stored();
        // Tested after stored() has run, so a callback that deletes the form is covered too.
        if (self)
            self->readAddAnswer(answer, student);
        else
            write_notice::tell(answer);  // no receipt page over whatever the user does now
    });
}

// Runs only while the form exists. Whatever the outcome, saving ends here and saveFinished is
// emitted; the amounts are cleared only after a success, so a refused or failed payment keeps its
// input.
void Pay_Add::readAddAnswer(const net::AdminAnswer& answer, const QString& studentId)
{
    using namespace pay_entry_screen;
    // The server explains a refusal in its "msg"; the rule reads it whatever the status.
    if (answer.outcome == net::AnswerOutcome::Refused) {
        if (answer.message)
            showMessage(*answer.message, this);
    } else if (!answer.succeeded()) {
        // Unknown: the payment may be stored; the amounts stay for a check first.
        showMessage(net::failureText(answer, net::apiAddress(kAddPath), failedText()), this);
    } else {
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::of(this))
            guard->markClean();
        showMessage(savedText(), this);
        // The ticks stay and only the amounts go, so saving again without new amounts stops at the
        // amount check in _submitData.
        for (TextField* amount : std::as_const(m_amounts))
            amount->setText(QString());
        QStringList payIds;
        // A missing or non-array "pay_ids" leaves the list empty, and an id that is not a plain
        // value is skipped. With no ids left the payment still counts as stored, but no receipt
        // page opens.
        if (const Json* ids = json::member(answer.body, "pay_ids"); ids && ids->is_array()) {
            for (const Json& id : *ids) {
                if (std::optional<QString> text = json::scalarText(id))
                    payIds.append(*text);
            }
        }
        if (!payIds.isEmpty())
            openDetails(payIds, studentId);
    }
    m_saving = false;
    refresh();
    // Stored: the same payment is not sent again until something changes.
    if (answer.succeeded())
        SendLatch::hold(this, m_save);
    emit saveFinished();
}

void Pay_Add::openDetails(const QStringList& payIds, const QString& studentId)
{
    Navigator* navigator = Navigator::of(this);
    // Only over the form itself: a form the user has left behind opens nothing.
    if (!navigator || navigator->topPage() != this)
        return;
    // The payments were just stored for this one student.
    SlideRightRoute route([payIds, studentId]() -> QWidget* { return new PayDetailsMultiple(payIds, studentId); });
    route.name = QStringLiteral("PayDetailsMultiple");
    navigator->push(route);
}

// Sends the position of the fee-state switch, "1" or "0", for the student id; no code is checked
// here. Success, an unexpected status and a failure each show their own message, a refusal shows
// none, and each of them clears m_stateSaving and emits stateSaveFinished.
void Pay_Add::StudentCheck_Code(const QString& studentId)
{
    using namespace pay_entry_screen;
    m_stateSaving = true;
    refresh();
    const FormBody form{{QStringLiteral("id"), studentId},
                        {QStringLiteral("state"), feeStateOn() ? QStringLiteral("1") : QStringLiteral("0")}};
    const QString url = net::apiAddress(kStatePath);
    QPointer<Pay_Add> self(this);
    // Not tied to the form: once it is gone the application tells the outcome.
    net::postFormAnswer(url, form, nullptr, net::AnswerRule::Plain, [self](const net::AdminAnswer& answer) {
        if (!self) {
            write_notice::tell(answer);
            return;
        }
        switch (answer.outcome) {
        case net::AnswerOutcome::Success:
            showMessage(stateSavedText(), self);
            break;
        case net::AnswerOutcome::Refused:
            break;
        case net::AnswerOutcome::OtherStatus:
            showMessage(net::otherStatusText(answer, connectionText()), self);
            break;
        case net::AnswerOutcome::Failure:
        case net::AnswerOutcome::Unknown:
            showMessage(net::failureText(answer, answer.url, stateFailedText()), self);
            break;
        }
        self->m_stateSaving = false;
        self->refresh();
        emit self->stateSaveFinished();
    });
}

// Brings the widgets in line with the members and can be called at any time after construction of
// the cards. It changes no amount or tick, so the text and toggle signals that lead here cannot
// start a loop.
void Pay_Add::refresh()
{
    m_loadingRing->setVisible(isStudentsLoading());
    if (m_stateSwitch)
        m_stateSwitch->setText(feeStateTitle() + (m_stateSwitch->isChecked() ? QStringLiteral("✅") : QStringLiteral("❌")));
    for (auto it = m_amountRows.cbegin(); it != m_amountRows.cend(); ++it)
        it.value()->setVisible(m_ticked.contains(it.key()));
    m_total->setVisible(!m_ticked.isEmpty());
    // The total is isolated so that its digits and currency keep their own order inside the
    // right-to-left line.
    m_total->setText(totalPrefix() + bidi::isolate(totalText()));
    m_save->setVisible(!m_saving);
    m_savingRing->setVisible(m_saving);
}

// Registers the two screens under the names other screens open them by, and has to run before the
// first such opening. Without a singleStudent argument toBool() gives false, so the form opens
// with the pickers.
void registerPaymentEntry()
{
    screens::registerScreen(QStringLiteral("Pay_Add"), [](const QVariantMap& arguments) -> QWidget* {
        using pay_entry_screen::argument;
        Pay_Add::Options options;
        options.singleStudent = arguments.value(QStringLiteral("singleStudent")).toBool();
        options.targetStudentId = argument(arguments, "targetStudentId");
        options.targetStudentName = argument(arguments, "targetStudentName");
        options.targetStudentState = argument(arguments, "targetStudentState");
        options.targetClassId = argument(arguments, "targetClassId");
        options.targetYear = argument(arguments, "targetYear");
        return new Pay_Add(options);
    });
    screens::registerScreen(QStringLiteral("PayDetailsMultiple"), [](const QVariantMap& arguments) -> QWidget* {
        return new PayDetailsMultiple(arguments.value(QStringLiteral("payIds")).toStringList());
    });
}
