#include "Admin/Attendance/AttendanceScreen.h"
#include "Services/FailureWords.h"

#include "Admin/Attendance/ApiService.h"
#include "Admin/Attendance/AttendanceSnack.h"
#include "Admin/StudentDetails.h"
#include "Model/SessionValues.h"
#include "Services/AppServices.h"
#include "Services/Clock.h"
#include "Services/Messages/UnsavedChangesGuard.h"
#include "Services/Messages/WriteNotice.h"
#include "Services/Network/Network.h"
#include "Services/Platform/DateTimePicker.h"
#include "Services/Platform/PlatformServices.h"
#include "Services/WorkPool.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/ProgressRing.h"
#include "UI/Design/StateView.h"
#include "UI/Design/RoundedBox.h"
#include "UI/Design/StoredTextEdit.h"
#include "UI/Design/TextField.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/ScreenRegistry.h"
#include "UI/Theme/AppTheme.h"
#include "UI/Theme/BidiText.h"
#include "Widget/LazyRows.h"
#include "Widget/OverlayDialog.h"
#include "Widget/ElidedLabel.h"
#include "Widget/PlainLabel.h"
#include "Widget/PullToRefresh.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace attendance_sheet {

using attendance::ApiService;

const QColor kBehaviourColour{0xEF, 0x6C, 0x00};
const QColor kNoteColour{0x3F, 0x51, 0xB5};
const QColor kQuietGrey{0x9E, 0x9E, 0x9E};

constexpr int kCardRadius = 12;
constexpr int kAvatarSide = 42;
constexpr int kQuickMarkSide = 34;
constexpr int kNoteTagWidth = 140;
constexpr int kSaveHeight = 50;

// How a mark looks wherever the sheet shows it.
struct MarkLook {
    QString label;
    QColor colour;
    QString icon;
    QString key;  // for object names
};

MarkLook lookOf(AttendanceMark mark)
{
    switch (mark) {
    case AttendanceMark::Present:
        return {QStringLiteral("حاضر"), attendance_ui::kPresentColour, QStringLiteral("check_circle"),
                QStringLiteral("Present")};
    case AttendanceMark::Absent:
        return {QStringLiteral("غائب"), attendance_ui::kAbsentColour, QStringLiteral("cancel"), QStringLiteral("Absent")};
    case AttendanceMark::Excused:
        return {QStringLiteral("مجاز"), attendance_ui::kExcusedColour, QStringLiteral("assignment_turned_in"),
                QStringLiteral("Excused")};
    case AttendanceMark::None:
        break;
    }
    return {QStringLiteral("غير محدد"), attendance_ui::kUnmarkedColour, QStringLiteral("help"), QStringLiteral("None")};
}

const QList<AttendanceMark>& settableMarks()
{
    static const QList<AttendanceMark> marks{AttendanceMark::Present, AttendanceMark::Absent, AttendanceMark::Excused};
    return marks;
}

QColor tint(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

QLabel* iconLabel(const QString& name, const QColor& colour, int side, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(assets::iconPixmap(name, colour, side, parent->devicePixelRatioF()));
    label->setFixedSize(side, side);
    return label;
}

QString plainDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The mark's hue, as deep (or as light, in the dark theme) as the words need
// on the chip's tint.
QColor chipInk(const QColor& colour, const ThemeData& theme)
{
    return design::readableOn(colour, design::over(tint(colour, 0.12), design::over(theme.cardColor, theme.pageBackground)),
                              Qt::white, 5.5);
}

// A counter of the header: icon, count and label on a light tint of the
// mark's colour.
class StatChip : public design::RoundedBox {
public:
    StatChip(AttendanceMark mark, QWidget* parent)
        : design::RoundedBox(tint(lookOf(mark).colour, 0.12), 10, parent), m_look(lookOf(mark))
    {
        setObjectName(QStringLiteral("attendanceCount") + m_look.key);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 6, 4, 6);
        column->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->setSpacing(4);
        top->addStretch(1);
        top->addWidget(design::themedIconLabel(
            m_look.icon, [colour = m_look.colour](const ThemeData& theme) { return chipInk(colour, theme); }, 16, this));
        m_count = styledLabel(QStringLiteral("0"), QStringLiteral("attendanceCountValue"), 15, QFont::Bold, this);
        setTextColour(m_count, m_look.colour);
        top->addWidget(m_count);
        top->addStretch(1);
        column->addLayout(top);
        m_name = styledLabel(m_look.label, QStringLiteral("attendanceCountLabel"), 11, QFont::Normal, this);
        m_name->setAlignment(Qt::AlignCenter);
        m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setTextColour(m_name, m_look.colour);
        column->addWidget(m_name);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setCount(int count) { m_count->setText(QString::number(count)); }
    int count() const { return m_count->text().toInt(); }

protected:
    bool event(QEvent* event) override
    {
        // The theme is known once shown.
        if (event->type() == QEvent::Show || event->type() == QEvent::PaletteChange) {
            const QColor ink = chipInk(m_look.colour, AppScope::themeOf(this));
            setTextColour(m_count, ink);
            setTextColour(m_name, ink);
        }
        return design::RoundedBox::event(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The label is cut with an ellipsis in a narrow chip.
        m_name->setText(m_name->fontMetrics().elidedText(m_look.label, Qt::ElideRight, qMax(0, width() - 8)));
    }

private:
    MarkLook m_look;
    QLabel* m_count = nullptr;
    QLabel* m_name = nullptr;
};

// A round quick-mark button of a card: filled with its colour's tint and
// ringed in it when it is the row's mark, grey otherwise.
class MarkButton : public QAbstractButton {
public:
    MarkButton(AttendanceMark mark, QWidget* parent) : QAbstractButton(parent), m_mark(mark)
    {
        const MarkLook look = lookOf(mark);
        setObjectName(QStringLiteral("quickMark") + look.key);
        setToolTip(look.label);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kQuickMarkSide, kQuickMarkSide);
    }

    AttendanceMark mark() const { return m_mark; }
    bool isActive() const { return m_active; }
    void setActive(bool active)
    {
        if (m_active == active)
            return;
        m_active = active;
        // Told as well as painted.
        setProperty("active", active);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const MarkLook look = lookOf(m_mark);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_active) {
            painter.setBrush(tint(look.colour, 0.15));
            painter.setPen(QPen(look.colour, 1.2));
        } else {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(theme.scheme->outlineVariant, 1.0));
        }
        if (!isEnabled())
            painter.setOpacity(0.5);
        painter.drawEllipse(circle);
        const int side = 20;
        const QColor iconColour = m_active ? look.colour : kQuietGrey;
        const QRect iconRect((width() - side) / 2, (height() - side) / 2, side, side);
        painter.drawPixmap(iconRect, assets::iconPixmap(look.icon, iconColour, side, devicePixelRatioF()));
    }

private:
    AttendanceMark m_mark;
    bool m_active = false;
};

// The round avatar: the name's first character in the mark's colour.
class Avatar : public QWidget {
public:
    explicit Avatar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("attendanceAvatar"));
        setFixedSize(kAvatarSide, kAvatarSide);
    }

    void set(const QString& text, const QColor& colour)
    {
        m_text = text;
        m_colour = colour;
        update();
    }
    QString text() const { return m_text; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint(m_colour, 0.15));
        painter.drawEllipse(QRectF(rect()));
        const ThemeData& theme = AppScope::themeOf(this);
        painter.setPen(design::readableOn(
            m_colour, design::over(tint(m_colour, 0.15), design::over(theme.cardColor, theme.pageBackground)), Qt::white,
            4.8));
        painter.setFont(withPixelSize(font(), 17, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_colour = kQuietGrey;
};

// A small coloured tag under a student's name: an icon and a text cut with
// an ellipsis when longer than its room.
class Tag : public QWidget {
public:
    Tag(const QString& objectName, const QString& iconName, const QColor& colour, int maxWidth, QWidget* parent)
        : QWidget(parent), m_icon(iconName), m_colour(colour), m_maxWidth(maxWidth)
    {
        setObjectName(objectName);
        setFont(withPixelSize(font(), 11, QFont::Medium));
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    void setText(const QString& text)
    {
        // A tag shows a word or two: a long note is measured only as far as it can show.
        m_text = shownText(text);
        setToolTip(plainToolTip(text));
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }

    QSize sizeHint() const override
    {
        const int wanted = kPad * 2 + kIcon + 4 + fontMetrics().horizontalAdvance(m_text);
        const int width = m_maxWidth > 0 ? qMin(wanted, m_maxWidth) : wanted;
        return {width, qMax(kIcon, fontMetrics().height()) + 6};
    }
    QSize minimumSizeHint() const override { return {kPad * 2 + kIcon, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint(m_colour, 0.12));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int iconX = rtl ? width() - kPad - kIcon : kPad;
        painter.drawPixmap(QRect(iconX, (height() - kIcon) / 2, kIcon, kIcon),
                           assets::iconPixmap(m_icon, m_colour, kIcon, devicePixelRatioF()));
        const QRect textRect = rtl ? QRect(kPad, 0, width() - 2 * kPad - kIcon - 4, height())
                                   : QRect(kPad + kIcon + 4, 0, width() - 2 * kPad - kIcon - 4, height());
        painter.setPen(m_colour);
        // A note keeps its own direction inside the tag.
        const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), shown);
    }

private:
    static constexpr int kPad = 6;
    static constexpr int kIcon = 13;
    QString m_icon;
    QColor m_colour;
    int m_maxWidth;
    QString m_text;
};

// One student's card: avatar, name, id, the behaviour and note tags, the
// three quick marks and the details button. A tap elsewhere on the card
// opens the details too.
class StudentCard : public design::RoundedBox {
public:
    std::function<void(AttendanceMark)> onMark;
    std::function<void()> onOpen;

    StudentCard(int row, QWidget* parent) : design::RoundedBox(parent), m_row(row)
    {
        setCardFill();
        setRadius(kCardRadius);
        // Only the width: the colour follows the theme (borderColour).
        setBorder(QColor(), 0.8);
        setObjectName(QStringLiteral("attendanceStudentCard"));
        setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(10);
        m_avatar = new Avatar(this);
        line->addWidget(m_avatar, 0, Qt::AlignTop);

        auto* info = new QVBoxLayout;
        info->setSpacing(3);
        m_name = new ::ElidedLabel(QString(), this);
        m_name->setObjectName(QStringLiteral("attendanceStudentName"));
        m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_name->setFont(withPixelSize(m_name->font(), 15, QFont::DemiBold));
        // A Latin name would align by its own direction, away from the avatar.
        m_name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        info->addWidget(m_name);
        m_id = styledLabel(QString(), QStringLiteral("attendanceStudentId"), 12, QFont::Normal, this);
        m_id->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        info->addWidget(m_id);
        m_tags = new QWidget(this);
        auto* tags = new QHBoxLayout(m_tags);
        tags->setContentsMargins(0, 2, 0, 0);
        tags->setSpacing(6);
        m_behaviour = new Tag(QStringLiteral("attendanceBehaviourTag"), QStringLiteral("warning"), kBehaviourColour, 0,
                              m_tags);
        m_behaviour->setText(QStringLiteral("سلوك سيء"));
        tags->addWidget(m_behaviour);
        m_note = new Tag(QStringLiteral("attendanceNoteTag"), QStringLiteral("chat_bubble"), kNoteColour, kNoteTagWidth,
                         m_tags);
        tags->addWidget(m_note);
        tags->addStretch(1);
        info->addWidget(m_tags);
        info->addStretch(1);
        line->addLayout(info, 1);

        auto* marks = new QVBoxLayout;
        marks->setSpacing(2);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        for (AttendanceMark mark : settableMarks()) {
            auto* button = new MarkButton(mark, this);
            // A painted choice: the sheet notes the mark it sets.
            button->setProperty("unsavedChoice", true);
            connect(button, &QAbstractButton::clicked, this, [this, mark] {
                if (onMark)
                    onMark(mark);
            });
            buttons->addWidget(button);
            m_marks.append(button);
        }
        marks->addLayout(buttons);
        auto* details = new QToolButton(this);
        details->setObjectName(QStringLiteral("attendanceDetailsButton"));
        details->setText(QStringLiteral("تفاصيل"));
        details->setAutoRaise(true);
        details->setCursor(Qt::PointingHandCursor);
        details->setFont(withPixelSize(details->font(), 12, QFont::Medium));
        connect(details, &QToolButton::clicked, this, [this] {
            if (onOpen)
                onOpen();
        });
        marks->addWidget(details, 0, Qt::AlignHCenter);
        line->addLayout(marks);
    }

    int row() const { return m_row; }

    void display(const StudentAttendance& student)
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const MarkLook look = lookOf(student.status);
        setProperty("studentId", student.studentId);
        m_avatar->set(AttendanceScreen::avatarText(student.studentName), look.colour);
        m_name->setText(student.studentName);
        setTextColour(m_name, theme.scheme->onSurface);
        m_id->setText(QStringLiteral("الرقم: ") + bidi::isolate(shownText(student.studentId)));
        setTextColour(m_id, theme.scheme->onSurfaceVariant);
        m_behaviour->setVisible(student.badBehaviour);
        m_note->setVisible(student.participationNote.has_value());
        m_note->setText(student.participationNote.value_or(QString()));
        m_tags->setVisible(student.badBehaviour || student.participationNote.has_value());
        for (MarkButton* button : m_marks)
            button->setActive(button->mark() == student.status);
    }

    // On a sheet the user may not save, the marks show but do not change.
    void setMarksEnabled(bool enabled)
    {
        for (MarkButton* button : m_marks)
            button->setEnabled(enabled);
    }

protected:
    QColor borderColour() const override { return AppScope::themeOf(this).scheme->outlineVariant; }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const bool tapped = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
        m_pressed = false;
        if (tapped && onOpen)
            onOpen();
    }

private:
    int m_row;
    bool m_pressed = false;
    Avatar* m_avatar = nullptr;
    ::ElidedLabel* m_name = nullptr;
    QLabel* m_id = nullptr;
    QWidget* m_tags = nullptr;
    Tag* m_behaviour = nullptr;
    Tag* m_note = nullptr;
    QList<MarkButton*> m_marks;
};

// Shown in place of the cards: a ring while loading, the failure with a
// retry button, or a sign with a line of text.
class BodyState : public QWidget {
public:
    std::function<void()> onRetry;

    explicit BodyState(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("attendanceBodyState"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(10);
        column->addStretch(1);
        m_ring = new ProgressRing(36, this);
        m_ring->setObjectName(QStringLiteral("attendanceLoading"));
        m_ring->setIndeterminate();
        column->addWidget(m_ring, 0, Qt::AlignHCenter);
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("attendanceStateIcon"));
        column->addWidget(m_icon, 0, Qt::AlignHCenter);
        // A server state reaches this text: shown as written.
        m_text = styledLabel(QString(), QStringLiteral("attendanceStateText"), 15, QFont::Medium, this);
        m_text->setAlignment(Qt::AlignCenter);
        m_text->setWordWrap(true);
        column->addWidget(m_text);
        column->addStretch(2);
        // A failed load: the shared failure view, in the page's language.
        m_failure = new StateView(this);
        m_failure->setObjectName(QStringLiteral("attendanceFailure"));
        m_failure->retryButton()->setObjectName(QStringLiteral("attendanceRetry"));
        m_failure->setFailureHeading(QStringLiteral("خطأ: "), QStringLiteral("Error: "), false);
        connect(m_failure, &StateView::retryRequested, this, [this] {
            if (onRetry)
                onRetry();
        });
        column->addWidget(m_failure, 1);
    }

    QLabel* textLabel() const { return m_text; }

    void showLoading()
    {
        m_ring->show();
        m_icon->hide();
        m_text->hide();
        m_failure->hide();
    }

    void showSign(const QString& iconName, const QColor& colour, const QString& text)
    {
        const ThemeData& theme = AppScope::themeOf(this);
        m_ring->hide();
        m_failure->hide();
        m_icon->setPixmap(assets::iconPixmap(iconName, colour, 56, devicePixelRatioF()));
        m_icon->show();
        m_text->setText(text);
        setTextColour(m_text, theme.scheme->onSurfaceVariant);
        m_text->show();
    }

    // words: the failure in the user's words, asked each time it shows.
    void showFailure(std::function<QString()> words)
    {
        m_ring->hide();
        m_icon->hide();
        m_text->hide();
        m_failure->setFailureWords(std::move(words));
        m_failure->showFailure();
        m_failure->show();
    }

private:
    ProgressRing* m_ring = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    StateView* m_failure = nullptr;
};

// A choice of the details sheet: label, icon and colour of a mark; the
// chosen one tinted and ringed in its colour, the others grey.
class ChoiceTile : public QAbstractButton {
public:
    ChoiceTile(AttendanceMark mark, QWidget* parent) : QAbstractButton(parent), m_mark(mark)
    {
        setObjectName(QStringLiteral("attendanceChoice") + lookOf(mark).key);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(68);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    AttendanceMark mark() const { return m_mark; }
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }
    QSize sizeHint() const override { return {90, 68}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        const MarkLook look = lookOf(m_mark);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QColor ground = theme.isDark() ? theme.cardColor.lighter(130) : QColor(0xF2, 0xF2, 0xF2);
        painter.setBrush(m_chosen ? tint(look.colour, 0.14) : ground);
        painter.setPen(m_chosen ? QPen(look.colour, 1.5) : Qt::NoPen);
        painter.drawRoundedRect(box, 12, 12);
        const QColor colour = m_chosen ? look.colour : kQuietGrey;
        const int side = 24;
        painter.drawPixmap(QRect((width() - side) / 2, 10, side, side),
                           assets::iconPixmap(look.icon, colour, side, devicePixelRatioF()));
        painter.setPen(colour);
        painter.setFont(withPixelSize(font(), 13, m_chosen ? QFont::Bold : QFont::Normal));
        painter.drawText(QRect(0, 10 + side + 4, width(), height() - side - 16), Qt::AlignHCenter | Qt::AlignTop,
                         look.label);
    }

private:
    AttendanceMark m_mark;
    bool m_chosen = false;
};

// An on/off switch: a rounded track with a knob at the end it is set to.
class Toggle : public QAbstractButton {
public:
    explicit Toggle(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(46, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ThemeData& theme = AppScope::themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? kBehaviourColour : theme.scheme->outlineVariant);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 3, -1, -3), 10, 10);
        // On is towards the end of the reading direction.
        const bool atEnd = isChecked();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal knob = height() - 4;
        const qreal x = (atEnd != rtl) ? width() - knob - 2 : 2;
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, 2, knob, knob));
    }
};

// The save of one sheet: one mark request at a time, in the sheet's order,
// all under the date the save started on. It goes on when the screen has
// closed; the screen hears of its end only while it is there.
class SaveRun : public QObject {
public:
    SaveRun(AttendanceScreen* screen, QString date, QList<StudentAttendance> rows, quint64 rowsGeneration)
        : QObject(QCoreApplication::instance()),
          m_screen(screen),
          m_courseId(screen->course().courseId),
          m_date(std::move(date)),
          m_snapshot(std::move(rows)),
          m_rowsGeneration(rowsGeneration)
    {
    }

    // unknown: marks sent whole without a readable answer (counted in
    // failures too); unread: those of them whose answer came and could not
    // be read; sessionEnded: a mark was answered 401, and the marks after it
    // were not sent (the user is signed out).
    std::function<void(AttendanceScreen*, int failures, int sent, int unknown, int unread, bool sessionEnded)> onEnd;

    void start() { sendNext(); }

private:
    // A row is read when its request is built: from the sheet on screen
    // while it still holds the rows the save started with, else as they
    // were then (a load since replaced them, perhaps with another date's).
    StudentAttendance rowAt(int index) const
    {
        if (m_screen && m_screen->rowsGenerationIs(m_rowsGeneration) && index < m_screen->rows().size())
            return m_screen->rows().at(index);
        return m_snapshot.at(index);
    }

    void sendNext()
    {
        if (m_next >= m_snapshot.size() || m_sessionEnded) {
            if (onEnd)
                onEnd(m_screen.data(), m_failures, int(m_snapshot.size()), m_unknown, m_unread, m_sessionEnded);
            deleteLater();
            return;
        }
        const StudentAttendance row = rowAt(m_next++);
        ApiService::attendanceMark(row.studentId, m_courseId, m_date, attendance::typeOfMark(row.status),
                                   row.badBehaviour, row.participationNote, this, [this](const Json& answer) {
                                       if (!attendance::isDone(answer))
                                           ++m_failures;
                                       if (const Json* code = json::member(answer, "code");
                                           code && code->is_number_integer() && code->get<int>() == 401)
                                           m_sessionEnded = true;
                                       if (const Json* sent = json::member(answer, "sent"); sent && sent->is_boolean()
                                                                                             && sent->get<bool>()) {
                                           ++m_unknown;
                                           if (attendance::answeredUnread(answer))
                                               ++m_unread;
                                       }
                                       sendNext();
                                   });
    }

    QPointer<AttendanceScreen> m_screen;
    QString m_courseId;
    QString m_date;
    QList<StudentAttendance> m_snapshot;
    quint64 m_rowsGeneration;
    int m_next = 0;
    int m_failures = 0;
    int m_unknown = 0;
    int m_unread = 0;
    bool m_sessionEnded = false;
};

OverlayDialog* question(QWidget* context, const QString& objectName, const QString& title, const QString& text)
{
    auto* dialog = new OverlayDialog(context);
    dialog->setObjectName(objectName);
    // The sheet's texts are Arabic whatever the interface language.
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setTitle(title, true);
    dialog->setText(text);
    return dialog;
}

// Closes dialog as refused by no and as accepted by yes, opens it, and runs
// then on an accepted answer while the screen is still there.
void askThen(AttendanceScreen* screen, OverlayDialog* dialog, AppButton* no, AppButton* yes,
             void (AttendanceScreen::*then)())
{
    QObject::connect(no, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Rejected); });
    QObject::connect(yes, &QAbstractButton::clicked, dialog, [dialog] { dialog->done(OverlayDialog::Accepted); });
    QPointer<AttendanceScreen> self(screen);
    QObject::connect(dialog, &OverlayDialog::finished, screen, [self, then](int result) {
        if (self && result == OverlayDialog::Accepted)
            (self.data()->*then)();
    });
    dialog->open();
}

} // namespace attendance_sheet

AttendanceScreen::AttendanceScreen(Course course, QWidget* parent)
    : PageFrame(course.subjectTitle(), parent), m_course(std::move(course)),
      m_sheetDate(services().clock().now().date())
{
    using namespace attendance_sheet;
    setObjectName(QStringLiteral("attendanceScreen"));
    setLayoutDirection(Qt::RightToLeft);

    m_dateButton = new QToolButton(this);
    m_dateButton->setObjectName(QStringLiteral("attendanceDateButton"));
    m_dateButton->setToolTip(QStringLiteral("اختيار التاريخ"));
    m_dateButton->setAutoRaise(true);
    m_dateButton->setCursor(Qt::PointingHandCursor);
    m_dateButton->setIconSize(QSize(24, 24));
    design::setThemedIcon(m_dateButton, QStringLiteral("calendar_month"), design::barInk);
    connect(m_dateButton, &QToolButton::clicked, this, &AttendanceScreen::pickDate);
    addAction(m_dateButton);
    m_deleteButton = new QToolButton(this);
    m_deleteButton->setObjectName(QStringLiteral("attendanceDeleteDayButton"));
    m_deleteButton->setToolTip(QStringLiteral("حذف حضور اليوم"));
    m_deleteButton->setAutoRaise(true);
    m_deleteButton->setCursor(Qt::PointingHandCursor);
    m_deleteButton->setIconSize(QSize(24, 24));
    design::setThemedIcon(m_deleteButton, QStringLiteral("delete_forever"), design::barInk);
    connect(m_deleteButton, &QToolButton::clicked, this, &AttendanceScreen::deleteDay);
    addAction(m_deleteButton);

    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
    buildHeader();
    buildBody();

    auto* foot = new QWidget(bodyWidget());
    auto* footLine = new QHBoxLayout(foot);
    footLine->setContentsMargins(12, 8, 12, 12);
    m_saveButton = new AppButton(AppButton::Filled, QStringLiteral("حفظ الحضور"), foot);
    m_saveButton->setObjectName(QStringLiteral("attendanceSaveButton"));
    m_saveButton->setIconName(QStringLiteral("save"));
    m_saveButton->setFixedHeight(kSaveHeight);
    m_saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_saveButton, &QAbstractButton::clicked, this, &AttendanceScreen::saveAll);
    footLine->addWidget(m_saveButton);
    m_saveRing = new ProgressRing(20, m_saveButton);
    m_saveRing->setObjectName(QStringLiteral("attendanceSaveRing"));
    m_saveRing->setColor(Qt::white);
    m_saveRing->setIndeterminate();
    m_saveRing->hide();
    body()->addWidget(foot);

    applyTheme();
    load();
}

AttendanceScreen::~AttendanceScreen()
{
    // A long sheet is freed off the window's thread as the page closes.
    net::freeAside(std::move(m_rows));
}

void AttendanceScreen::showEvent(QShowEvent* event)
{
    PageFrame::showEvent(event);
    // The theme is known once the screen is placed under the app's scope.
    AppScope::follow(this, m_scope, [this] { applyTheme(); });
}

void AttendanceScreen::applyTheme()
{
    const ThemeData& theme = AppScope::themeOf(this);
    if (m_readOnlyNote)
        setTextColour(m_readOnlyNote, theme.scheme->onSurfaceVariant);
    refresh();
}

void AttendanceScreen::buildHeader()
{
    using namespace attendance_sheet;
    auto* header = new QWidget(bodyWidget());
    header->setObjectName(QStringLiteral("attendanceHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(12, 10, 12, 8);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    m_eventIcon = new QLabel(header);
    m_eventIcon->setFixedSize(22, 22);
    design::setThemedIcon(m_eventIcon, QStringLiteral("event"), design::primaryInk, 22);
    top->addWidget(m_eventIcon);
    m_dateLabel = styledLabel(QString(), QStringLiteral("attendanceDateLabel"), 15, QFont::DemiBold, header);
    top->addWidget(m_dateLabel);
    top->addStretch(1);
    m_markAllButton = new QToolButton(header);
    m_markAllButton->setObjectName(QStringLiteral("attendanceMarkAllButton"));
    m_markAllButton->setToolTip(QStringLiteral("تحديد الكل"));
    m_markAllButton->setAutoRaise(true);
    design::setThemedIcon(m_markAllButton, QStringLiteral("checklist"), design::mutedInk);
    m_markAllButton->setCursor(Qt::PointingHandCursor);
    m_markAllButton->setIconSize(QSize(24, 24));
    top->addWidget(m_markAllButton);
    column->addLayout(top);

    m_markAllMenu = new QMenu(this);
    m_markAllMenu->setObjectName(QStringLiteral("attendanceMarkAllMenu"));
    m_markAllMenu->setLayoutDirection(Qt::RightToLeft);
    const QList<QPair<AttendanceMark, QString>> choices{{AttendanceMark::Present, QStringLiteral("تحضير الكل")},
                                                        {AttendanceMark::Absent, QStringLiteral("تغييب الكل")},
                                                        {AttendanceMark::Excused, QStringLiteral("تمجيز الكل")}};
    for (const auto& [mark, label] : choices) {
        const MarkLook look = lookOf(mark);
        QAction* action = m_markAllMenu->addAction(label);
        // The mark's colour, as deep (or as light) as the menu's ground needs.
        design::setThemedIcon(action, m_markAllMenu, look.icon, design::hueInk(look.colour));
        action->setObjectName(QStringLiteral("markAll") + look.key);
        connect(action, &QAction::triggered, this, [this, mark = mark] { markAll(mark); });
    }
    // The menu opens without a modal loop of its own.
    connect(m_markAllButton, &QToolButton::clicked, this, [this] {
        const QPoint corner = layoutDirection() == Qt::RightToLeft ? m_markAllButton->rect().bottomLeft()
                                                                   : m_markAllButton->rect().bottomRight();
        m_markAllMenu->popup(m_markAllButton->mapToGlobal(corner));
    });

    auto* counters = new QHBoxLayout;
    counters->setSpacing(6);
    for (AttendanceMark mark : {AttendanceMark::Present, AttendanceMark::Absent, AttendanceMark::Excused,
                                AttendanceMark::None}) {
        auto* chip = new StatChip(mark, header);
        counters->addWidget(chip, 1);
        m_counters.append(chip);
    }
    column->addLayout(counters);

    m_readOnlyNote = styledLabel(readOnlyText(), QStringLiteral("attendanceReadOnlyNote"), 13, QFont::Medium, header);
    m_readOnlyNote->setWordWrap(true);
    m_readOnlyNote->setVisible(!canEdit());
    column->addWidget(m_readOnlyNote);

    m_search = new TextField(header);
    m_search->setObjectName(QStringLiteral("attendanceSearchField"));
    m_search->setLeadingIcon(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("بحث عن طالب بالاسم أو الرقم..."));
    connect(m_search->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_searchText = text;
        refresh();
    });
    column->addWidget(m_search);
    body()->addWidget(header);
}

void AttendanceScreen::buildBody()
{
    using namespace attendance_sheet;
    m_stack = new QStackedWidget(bodyWidget());
    m_stack->setObjectName(QStringLiteral("attendanceBody"));
    m_state = new BodyState(m_stack);
    m_state->onRetry = [this] { load(); };
    m_stack->addWidget(m_state);

    m_area = new QScrollArea(m_stack);
    m_area->setObjectName(QStringLiteral("attendanceList"));
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("attendanceListColumn"));
    m_column->setAutoFillBackground(false);
    m_cardColumn = new QVBoxLayout(m_column);
    m_cardColumn->setContentsMargins(12, 4, 12, 16);
    m_cardColumn->setSpacing(8);
    m_cardColumn->addStretch(1);
    m_area->setWidget(m_column);
    m_lazyCards = new LazyRows(m_area, m_cardColumn, 0, this);
    m_area->viewport()->setAutoFillBackground(false);
    m_stack->addWidget(m_area);
    body()->addWidget(m_stack, 1);

    m_pull = new PullToRefresh(m_area, [this](std::function<void()> done) {
        // The save reads the rows on screen: they are not replaced under it.
        if (isSaving()) {
            done();
            return;
        }
        m_refreshDone = std::move(done);
        load();
    });
}

QString AttendanceScreen::dateText() const
{
    using namespace attendance_sheet;
    return plainDate(m_sheetDate);
}

QList<int> AttendanceScreen::filteredRows() const
{
    const QString needle = m_searchText.trimmed();
    QList<int> shown;
    for (int index = 0; index < m_rows.size(); ++index) {
        const StudentAttendance& row = m_rows.at(index);
        if (needle.isEmpty() || row.studentName.contains(needle, Qt::CaseSensitive)
            || row.studentId.contains(needle, Qt::CaseSensitive))
            shown.append(index);
    }
    return shown;
}

int AttendanceScreen::countOf(AttendanceMark mark) const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(),
                             [mark](const StudentAttendance& row) { return row.status == mark; }));
}

bool AttendanceScreen::canEdit() const
{
    return m_course.teacherId == session().userLoginId;
}

QList<QWidget*> AttendanceScreen::cards() const
{
    // In the order of the rows, whichever the view made first.
    return m_lazyCards->cards();
}

QString AttendanceScreen::avatarText(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("?");
    // A character outside the basic plane keeps both of its halves.
    const int length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    return trimmed.left(length);
}

bool AttendanceScreen::namesInOrder(const QString& left, const QString& right)
{
    // UTF-16 order would put letters beyond the basic plane before U+E000…U+FFFF:
    // units are lifted into code point order where they are compared, with no
    // copy of either name (a sort compares each name many times).
    const auto inCodePointOrder = [](char16_t unit) -> char16_t {
        if (unit >= 0xE000)
            return char16_t(unit - 0x800);
        if (unit >= 0xD800)
            return char16_t(unit + 0x2000);
        return unit;
    };
    const qsizetype common = std::min(left.size(), right.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t a = left.at(i).unicode();
        const char16_t b = right.at(i).unicode();
        if (a != b)
            return inCodePointOrder(a) < inCodePointOrder(b);
    }
    return left.size() < right.size();
}

QList<StudentAttendance> AttendanceScreen::mergeRows(const Json& roster, const Json& stored)
{
    using attendance::optionalText;
    QHash<QString, const Json*> byId;
    if (stored.is_array()) {
        for (const Json& row : stored) {
            if (json::isRow(row))
                byId.insert(optionalText(row, "stud_id").value_or(QStringLiteral("null")), &row);
        }
    }
    QList<StudentAttendance> rows;
    if (roster.is_array()) {
        for (const Json& entry : roster) {
            if (!json::isRow(entry))
                continue;
            const QString id = optionalText(entry, "stud_id").value_or(QStringLiteral("null"));
            const auto found = byId.constFind(id);
            if (found == byId.constEnd()) {
                StudentAttendance row;
                row.studentId = id;
                row.studentName = optionalText(entry, "stud_name").value_or(QString());
                rows.append(row);
                continue;
            }
            Json merged = Json::object();
            merged["stud_id"] = json::toStd(id);
            const Json* name = json::member(entry, "stud_name");
            merged["stud_name"] = name ? *name : Json(nullptr);
            for (auto it = (*found)->begin(); it != (*found)->end(); ++it)
                merged[it.key()] = it.value();
            rows.append(StudentAttendance::fromJson(merged));
        }
    }
    std::stable_sort(rows.begin(), rows.end(), [](const StudentAttendance& a, const StudentAttendance& b) {
        return namesInOrder(a.studentName, b.studentName);
    });
    return rows;
}

namespace attendance_sheet {

std::shared_ptr<const Json> sharedAside(Json&& value)
{
    return std::shared_ptr<const Json>(new Json(std::move(value)), [](const Json* held) {
        // The last holder may be the window's thread: the nodes go on a worker.
        net::freeAside(std::shared_ptr<void>(const_cast<Json*>(held)));
    });
}

// The sheet made of a roster and the stored marks' answer; none when the
// marks could not all be read.
std::optional<QList<StudentAttendance>> mergedSheet(const Json& roster, const Json& answer)
{
    // Unread marks would show every stored absence as unmarked, and a
    // save would send them as present.
    const Json* data = attendance::isDone(answer) ? json::member(answer, "data") : nullptr;
    const bool whole = data && data->is_array()
        && std::all_of(data->begin(), data->end(), [](const Json& row) { return json::isRow(row); });
    if (!whole)
        return std::nullopt;
    return AttendanceScreen::mergeRows(roster, *data);
}

// A roster whose merge with the stored marks is more than a moment's work.
bool mergesAside(const Json& roster)
{
    return roster.is_array() && roster.size() > 2000;
}

bool onWindowThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace attendance_sheet

void AttendanceScreen::reload()
{
    load();
}

void AttendanceScreen::load()
{
    using namespace attendance_sheet;
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_loadError.reset();
    refresh();
    const QString date = dateText();
    ApiService::courseReport(m_course.courseId, date, date, this, {}, [this, generation](Json& answer, std::any*) {
        if (generation != m_loadGeneration)
            return;
        const Json* data = json::member(answer, "data");
        // A roster of anything but students (objects) is a failure with a retry, never an empty class.
        if (!attendance::isDone(answer) || !data || !data->is_array()
            || !std::all_of(data->begin(), data->end(), [](const Json& row) { return json::isRow(row); })) {
            m_loadError = attendance::isDone(answer) ? QStringLiteral("unexpected_format") : attendance::stateText(answer);
            // A failed load leaves no rows behind: another date's marks are
            // never on screen (or saved) under this date.
            net::freeAside(std::exchange(m_rows, {}));
            ++m_rowsGeneration;
            m_loading = false;
            finishLoad();
            return;
        }
        // Taken out of the answer, never copied: the read of the marks shares it.
        loadMarks(attendance_sheet::sharedAside(std::move(answer["data"])), generation);
    });
}

void AttendanceScreen::loadMarks(std::shared_ptr<const Json> roster, quint64 generation)
{
    using namespace attendance_sheet;
    const QString date = dateText();
    // The sheet is merged and ordered beside the parse, off the window's
    // thread for a long one.
    ApiService::attendanceList(
        m_course.courseId, date, this,
        [roster](const Json& answer) -> std::any {
            // A short answer is prepared on the window's thread: a long roster
            // is then merged on the pool instead (below).
            if (mergesAside(*roster) && onWindowThread())
                return {};
            return mergedSheet(*roster, answer);
        },
        [this, roster, generation](Json& answer, std::any* prepared) {
        if (generation != m_loadGeneration)
            return;
        using Sheet = std::optional<QList<StudentAttendance>>;
        auto* made = prepared ? std::any_cast<Sheet>(prepared) : nullptr;
        if (!made && mergesAside(*roster)) {
            // Sorting tens of thousands of names would hold the window.
            auto marks = std::make_shared<const Json>(std::move(answer));
            auto* merging = new QFutureWatcher<Sheet>(this);
            connect(merging, &QFutureWatcherBase::finished, this, [this, merging, generation, marks] {
                merging->deleteLater();
                if (generation == m_loadGeneration)
                    applySheet(merging->result(), *marks);
            });
            merging->setFuture(
                QtConcurrent::run(workpool::pool(), [roster, marks] { return mergedSheet(*roster, *marks); }));
            return;
        }
        applySheet(made ? std::move(*made) : mergedSheet(*roster, answer), answer);
    });
}

void AttendanceScreen::applySheet(std::optional<QList<StudentAttendance>> sheet, const Json& answer)
{
    // The sheet fails, with nothing to save, until the stored marks are read.
    if (!sheet) {
        m_loadError = attendance::isDone(answer) ? QStringLiteral("unexpected_format") : attendance::stateText(answer);
        net::freeAside(std::exchange(m_rows, {}));
    } else {
        net::freeAside(std::exchange(m_rows, std::move(*sheet)));
        m_rowsDate = m_sheetDate;
    }
    ++m_rowsGeneration;
    m_loading = false;
    // The rows on screen are the stored ones: nothing to lose.
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::ensure(this))
        guard->markClean();
    finishLoad();
}

void AttendanceScreen::finishLoad()
{
    refresh();
    if (m_refreshDone)
        std::exchange(m_refreshDone, nullptr)();
    emit loadFinished();
}

bool AttendanceScreen::rowsGenerationIs(quint64 generation) const
{
    return m_rowsGeneration == generation;
}

void AttendanceScreen::setMark(int row, AttendanceMark mark)
{
    if (row < 0 || row >= m_rows.size() || !canEdit())
        return;
    const StudentAttendance before = m_rows.at(row);
    m_rows[row].status = mark;
    noteChange(row, before);
    refresh();
}

void AttendanceScreen::markAll(AttendanceMark mark)
{
    if (!canEdit())
        return;
    for (int index : filteredRows()) {
        const StudentAttendance before = m_rows.at(index);
        m_rows[index].status = mark;
        noteChange(index, before);
    }
    refresh();
}

void AttendanceScreen::noteChange(int row, const StudentAttendance& before)
{
    // The marks are the sheet's work: leaving with a row changed since the
    // day was read asks first; a row set back as it was is no change.
    const auto value = [](const StudentAttendance& student) {
        return QVariant(QVariantList{int(student.status), student.badBehaviour,
                                     student.participationNote.value_or(QString())});
    };
    if (UnsavedChangesGuard* guard = UnsavedChangesGuard::ensure(this))
        guard->noteChoice(QString::number(row), value(before), value(m_rows.at(row)));
}

StudentSheet* AttendanceScreen::editStudent(int row)
{
    using namespace attendance_sheet;
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const StudentAttendance student = m_rows.at(row);
    const ThemeData& theme = AppScope::themeOf(this);

    auto* sheet = new StudentSheet(this, StudentSheet::Look::Panel);
    sheet->setObjectName(QStringLiteral("attendanceEditSheet"));
    QWidget* panel = sheet->panel();
    QVBoxLayout* column = sheet->column();
    column->setSpacing(10);

    QLabel* name = styledLabel(student.studentName, QStringLiteral("attendanceEditName"), 18, QFont::Bold, panel);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    setTextColour(name, theme.scheme->onSurface);
    column->addWidget(name);
    QLabel* id = styledLabel(QStringLiteral("الرقم: ") + bidi::isolate(student.studentId),
                             QStringLiteral("attendanceEditId"), 13, QFont::Normal, panel);
    id->setAlignment(Qt::AlignCenter);
    setTextColour(id, kQuietGrey);
    column->addWidget(id);

    QLabel* caption = styledLabel(QStringLiteral("حالة الحضور"), QStringLiteral("attendanceEditCaption"), 14,
                                  QFont::DemiBold, panel);
    setTextColour(caption, theme.scheme->onSurface);
    column->addWidget(caption);

    // The working copies; the row changes only on "تم".
    struct Working {
        AttendanceMark status;
        bool badBehaviour;
    };
    auto working = std::make_shared<Working>(Working{student.status, student.badBehaviour});

    auto* choices = new QHBoxLayout;
    choices->setSpacing(8);
    QList<ChoiceTile*> tiles;
    for (AttendanceMark mark : settableMarks()) {
        auto* tile = new ChoiceTile(mark, panel);
        tile->setChosen(mark == working->status);
        choices->addWidget(tile, 1);
        tiles.append(tile);
    }
    for (ChoiceTile* tile : tiles) {
        // Painted choices: the sheet's guard hears of them as the user makes them.
        tile->setProperty("unsavedChoice", true);
        connect(tile, &QAbstractButton::clicked, sheet, [sheet, tiles, tile, working] {
            if (UnsavedChangesGuard* guard = UnsavedChangesGuard::ensure(sheet))
                guard->noteChoice(QStringLiteral("status"), int(working->status), int(tile->mark()));
            working->status = tile->mark();
            for (ChoiceTile* other : tiles)
                other->setChosen(other == tile);
        });
    }
    column->addLayout(choices);

    auto* behaviour = new QHBoxLayout;
    behaviour->setSpacing(10);
    QLabel* warning = iconLabel(QStringLiteral("warning"), working->badBehaviour ? kBehaviourColour : kQuietGrey, 22, panel);
    warning->setObjectName(QStringLiteral("attendanceBehaviourIcon"));
    behaviour->addWidget(warning, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = styledLabel(QStringLiteral("سلوك غير لائق في الحصة"), QStringLiteral("attendanceBehaviourTitle"), 14,
                                QFont::Medium, panel);
    setTextColour(title, theme.scheme->onSurface);
    texts->addWidget(title);
    QLabel* subtitle = styledLabel(QStringLiteral("فعّل هذا الخيار عند وجود ملاحظة سلوكية"),
                                   QStringLiteral("attendanceBehaviourSubtitle"), 12, QFont::Normal, panel);
    subtitle->setWordWrap(true);
    setTextColour(subtitle, theme.scheme->onSurfaceVariant);
    texts->addWidget(subtitle);
    behaviour->addLayout(texts, 1);
    auto* toggle = new Toggle(panel);
    toggle->setObjectName(QStringLiteral("attendanceBehaviourSwitch"));
    toggle->setProperty("unsavedChoice", true);
    toggle->setChecked(working->badBehaviour);
    connect(toggle, &QAbstractButton::toggled, sheet, [warning, working](bool on) {
        working->badBehaviour = on;
        warning->setPixmap(assets::iconPixmap(QStringLiteral("warning"), on ? kBehaviourColour : kQuietGrey, 22,
                                              warning->devicePixelRatioF()));
    });
    behaviour->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(behaviour);

    QLabel* noteLabel = styledLabel(QStringLiteral("ملاحظة المشاركة"), QStringLiteral("attendanceNoteLabel"), 13,
                                    QFont::Medium, panel);
    setTextColour(noteLabel, theme.scheme->onSurfaceVariant);
    column->addWidget(noteLabel);
    // The stored note goes back as read, byte for byte, unless the user changes it.
    auto* note = new StoredTextEdit(panel);
    note->setObjectName(QStringLiteral("attendanceNoteField"));
    note->setPlaceholderText(QStringLiteral("مثال: شارك بفعالية / لم يشارك اليوم..."));
    note->setStoredText(student.participationNote);
    note->setTabChangesFocus(true);
    // Room for three lines; longer notes scroll.
    const int lines = 3;
    note->setFixedHeight(note->fontMetrics().lineSpacing() * lines + 2 * int(note->document()->documentMargin()) + 6);
    column->addWidget(note);

    auto* doneButton = new AppButton(AppButton::Filled, QStringLiteral("تم"), panel);
    doneButton->setObjectName(QStringLiteral("attendanceEditDone"));
    doneButton->setIconName(QStringLiteral("check"));
    doneButton->setMinimumHeight(44);
    column->addWidget(doneButton);
    if (!canEdit()) {
        // Shown as it stands: nothing here can change the sheet.
        for (ChoiceTile* tile : tiles)
            tile->setEnabled(false);
        toggle->setEnabled(false);
        note->setReadOnly(true);
        QLabel* why = styledLabel(readOnlyText(), QStringLiteral("attendanceEditReadOnlyNote"), 12, QFont::Medium, panel);
        why->setWordWrap(true);
        setTextColour(why, theme.scheme->onSurfaceVariant);
        column->insertWidget(column->indexOf(doneButton), why);
    }

    QPointer<AttendanceScreen> self(this);
    const quint64 generation = m_rowsGeneration;
    connect(doneButton, &QAbstractButton::clicked, sheet, [self, sheet, note, working, row, generation] {
        // A load since the sheet opened replaced the row it was opened on.
        if (self && self->canEdit() && self->m_rowsGeneration == generation && row < self->m_rows.size()) {
            StudentAttendance& target = self->m_rows[row];
            const StudentAttendance before = target;
            target.status = working->status;
            target.badBehaviour = working->badBehaviour;
            if (!note->holdsStoredText()) {
                // A note the user changed is kept without its edge blanks;
                // one emptied (or only blanks) is no note.
                const QString text = note->value().trimmed();
                target.participationNote = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
            }
            self->noteChange(row, before);
            self->refresh();
        }
        sheet->dismiss();
    });
    sheet->open();
    return sheet;
}

void AttendanceScreen::pickDate()
{
    if (isSaving())
        return;
    DateTimePicker* picker = platform().dateTimePicker();
    if (!picker)
        return;
    QPointer<AttendanceScreen> self(this);
    picker->pickDate(this, m_sheetDate, QDate(2020, 1, 1), QDate(2100, 1, 1), [self](std::optional<QDate> picked) {
        if (!self || !picked || !picked->isValid())
            return;
        // Another day's sheet replaces the marks shown: marks not saved yet
        // are asked about first, as for any reload (a save on its way
        // already holds them). Picking the day shown again reloads it too.
        if (self->isSaving()) {
            self->openDate(*picked);
            return;
        }
        UnsavedChangesGuard::confirmReload(self, [self, date = *picked] {
            if (self)
                self->openDate(date);
        });
    });
}

void AttendanceScreen::openDate(const QDate& date)
{
    m_sheetDate = date;
    load();
}

void AttendanceScreen::saveAll()
{
    using namespace attendance_sheet;
    if (isSaving() || m_deleting || m_loading || m_rows.isEmpty() || !canEdit())
        return;
    const int unmarked = countOf(AttendanceMark::None);
    if (unmarked == 0) {
        startSave();
        return;
    }
    OverlayDialog* dialog = question(
        this, QStringLiteral("attendanceUnmarkedDialog"), QStringLiteral("تنبيه"),
        QStringLiteral("يوجد ") + bidi::isolate(QString::number(unmarked))
            + QStringLiteral(" طالب بدون تحديد حالة الحضور. هل تريد المتابعة؟\n(سيتم اعتبارهم \"حاضر\" افتراضياً إن تابعت)"));
    AppButton* back = dialog->addAction(QStringLiteral("رجوع"), QStringLiteral("attendanceUnmarkedBack"));
    AppButton* go = dialog->addAction(QStringLiteral("متابعة"), QStringLiteral("attendanceUnmarkedContinue"),
                                      AppButton::Filled);
    askThen(this, dialog, back, go, &AttendanceScreen::startSave);
}

void AttendanceScreen::startSave()
{
    using namespace attendance_sheet;
    // The sheet may have changed while the question was open; a save over a
    // deletion still running would be undone by it, or undo it.
    if (isSaving() || m_deleting || m_loading || m_rows.isEmpty() || !canEdit())
        return;
    auto* run = new SaveRun(this, dateText(), m_rows, m_rowsGeneration);
    run->onEnd = [](AttendanceScreen* screen, int failures, int sent, int unknown, int unread, bool sessionEnded) {
        if (screen) {
            screen->finishSave(failures, sent, unknown, unread, sessionEnded);
            return;
        }
        // The sheet is gone: the application tells how the marks ended (an
        // answer came for each mark in doubt, or not for all).
        write_notice::tell(unknown > 0     ? write_notice::Outcome::Unknown
                           : failures == 0 ? write_notice::Outcome::Done
                                           : write_notice::Outcome::Failed,
                           net::apiAddress(QStringLiteral("API/Admin_kw/Attendance/attendance.php")),
                           unknown > 0 && unread == unknown);
    };
    m_saveRun = run;
    refresh();
    run->start();
}

void AttendanceScreen::finishSave(int failures, int sent, int unknown, int unread, bool sessionEnded)
{
    m_saveRun = nullptr;
    refresh();
    if (sessionEnded) {
        // The marks stay on screen for after the sign-in.
        attendance_ui::showSnack(this, failure_words::userWords(401), false);
    } else if (unknown > 0) {
        // Marks that may be stored are not called errors; the sheet stays.
        // An answer that came unread is not told as none.
        const bool answered = unread == unknown;
        attendance_ui::showSnack(this,
                                 (answered ? QStringLiteral("ردّ الخادم عن ") : QStringLiteral("لم يصل رد الخادم عن "))
                                     + bidi::isolate(QString::number(unknown))
                                     + (answered ? QStringLiteral(" طالب لكن تعذرت قراءة رده") : QStringLiteral(" طالب"))
                                     + QStringLiteral("، وقد يكون حضورهم قد حُفظ. تحقق من سجل الحضور قبل الحفظ مرة أخرى."),
                                 false);
    } else if (failures == 0) {
        // Every mark is stored: leaving loses nothing.
        if (UnsavedChangesGuard* guard = UnsavedChangesGuard::ensure(this))
            guard->markClean();
        attendance_ui::showSnack(this,
                                 QStringLiteral("تم حفظ الحضور بنجاح (") + bidi::isolate(QString::number(sent))
                                     + QStringLiteral(" طالب)"),
                                 true);
        load();
    } else {
        // The marks stay on screen for another try.
        attendance_ui::showSnack(this,
                                 QStringLiteral("تم الحفظ مع ") + bidi::isolate(QString::number(failures))
                                     + QStringLiteral(" خطأ"),
                                 false);
    }
    emit saveFinished(failures);
}

void AttendanceScreen::deleteDay()
{
    using namespace attendance_sheet;
    if (isSaving() || m_deleting || m_loading || !canEdit())
        return;
    OverlayDialog* dialog = question(this, QStringLiteral("attendanceDeleteDialog"), QStringLiteral("حذف حضور اليوم"),
                                     QStringLiteral("سيتم حذف كل سجلات الحضور المسجّلة بتاريخ ")
                                         + bidi::isolate(dateText())
                                         + QStringLiteral(" لهذا الصف نهائياً. هل أنت متأكد؟"));
    AppButton* cancel = dialog->addAction(QStringLiteral("إلغاء"), QStringLiteral("attendanceDeleteCancel"));
    AppButton* confirm = dialog->addAction(QStringLiteral("حذف"), QStringLiteral("attendanceDeleteConfirm"),
                                           AppButton::Filled);
    confirm->setAccent(attendance_ui::kFailureColour);
    askThen(this, dialog, cancel, confirm, &AttendanceScreen::sendDelete);
}

void AttendanceScreen::sendDelete()
{
    using namespace attendance_sheet;
    // A save may have started while the question was open.
    if (isSaving()) {
        attendance_ui::showSnack(this, QStringLiteral("لا يمكن حذف الحضور أثناء الحفظ"), false);
        return;
    }
    if (m_deleting || m_loading || !canEdit())
        return;
    m_deleting = true;
    refresh();
    ApiService::attendanceDeleteByClass(m_course.courseId, dateText(), this, [this](const Json& answer) {
        m_deleting = false;
        refresh();
        const bool deleted = attendance::isDone(answer);
        if (deleted) {
            const QString count = attendance::optionalText(answer, "deleted").value_or(QString());
            attendance_ui::showSnack(this,
                                     QStringLiteral("تم حذف ") + bidi::isolate(count) + QStringLiteral(" سجل بنجاح"),
                                     true);
            load();
        } else {
            attendance_ui::showSnack(this, attendance::changeFailureText(answer, QStringLiteral("فشل الحذف: "),
                                                                                 QStringLiteral("Could not delete: ")), false);
        }
        emit deleteFinished(deleted);
    });
}

void AttendanceScreen::refresh()
{
    m_dateLabel->setText(bidi::isolate(dateText()));
    refreshCounters();
    refreshButtons();

    const ThemeData& theme = AppScope::themeOf(this);
    // The day's rows stay on screen while they are read again.
    if (m_loading && (m_rows.isEmpty() || m_rowsDate != m_sheetDate)) {
        m_body = Body::Loading;
        m_state->showLoading();
    } else if (m_loadError) {
        m_body = Body::Failure;
        m_state->showFailure([error = *m_loadError] { return attendance::failureWords(error); });
    } else if (m_rows.isEmpty()) {
        m_body = Body::NoStudents;
        m_state->showSign(QStringLiteral("groups"), theme.scheme->onSurfaceVariant,
                          QStringLiteral("لا يوجد طلاب في هذا الصف"));
    } else if (filteredRows().isEmpty()) {
        m_body = Body::NoMatches;
        m_state->showSign(QStringLiteral("search_off"), theme.scheme->onSurfaceVariant,
                          QStringLiteral("لا توجد نتائج مطابقة للبحث"));
    } else {
        m_body = Body::Rows;
    }
    m_stack->setCurrentWidget(m_body == Body::Rows ? static_cast<QWidget*>(m_area) : m_state);
    refreshCards();
}

void AttendanceScreen::refreshCards()
{
    using namespace attendance_sheet;
    QList<std::pair<int, StudentAttendance>> shown;
    if (m_body == Body::Rows) {
        for (int index : filteredRows())
            shown.append({index, m_rows.at(index)});
    }
    const bool sameRows = m_shownRows.size() == shown.size()
        && std::equal(m_shownRows.cbegin(), m_shownRows.cend(), shown.cbegin(),
                      [](const auto& before, const auto& after) { return before.first == after.first; });
    if (sameRows && m_cardsGeneration == m_rowsGeneration) {
        // A mark or a note set here: the cards show it in place.
        m_shownRows = std::move(shown);
        for (QWidget* made : m_lazyCards->cards()) {
            auto* card = static_cast<StudentCard*>(made);
            card->display(m_rows.at(card->row()));
            card->setMarksEnabled(canEdit());
        }
        return;
    }
    // Rows read again or filtered: a card stays while its row is unchanged
    // (its ticks and note with it), and the list keeps its place. A card may
    // be the sender of the change that replaces it: the cards go later.
    m_lazyCards->show(m_shownRows, shown, [this](int at) -> QWidget* {
        const int index = m_shownRows.at(at).first;
        auto* card = new StudentCard(index, m_column);
        card->onMark = [this, index](AttendanceMark mark) { setMark(index, mark); };
        card->onOpen = [this, index] { editStudent(index); };
        card->display(m_rows.at(index));
        card->setMarksEnabled(canEdit());
        return card;
    });
    for (QWidget* made : m_lazyCards->cards())
        static_cast<StudentCard*>(made)->setMarksEnabled(canEdit());
    m_cardsGeneration = m_rowsGeneration;
}

void AttendanceScreen::refreshCounters()
{
    const QList<AttendanceMark> order{AttendanceMark::Present, AttendanceMark::Absent, AttendanceMark::Excused,
                                      AttendanceMark::None};
    for (int index = 0; index < m_counters.size(); ++index)
        m_counters.at(index)->setCount(countOf(order.at(index)));
}

void AttendanceScreen::refreshButtons()
{
    const bool saving = isSaving();
    m_dateButton->setEnabled(!saving);
    // Deleting the day while its marks are being sent would remove what the
    // save has already stored and leave it reporting success.
    m_deleteButton->setEnabled(!saving && !m_deleting && !m_loading && canEdit());
    m_markAllButton->setEnabled(canEdit());
    m_saveButton->setEnabled(!saving && !m_deleting && !m_loading && !m_rows.isEmpty() && canEdit());
    m_saveButton->setText(saving ? QStringLiteral("جارِ الحفظ...") : QStringLiteral("حفظ الحضور"));
    m_saveButton->setIconName(saving ? QString() : QStringLiteral("save"));
    if (saving) {
        // The ring stands where the icon was, at the start of the label.
        const int textWidth = m_saveButton->fontMetrics().horizontalAdvance(m_saveButton->text());
        const int side = m_saveRing->sizeHint().width();
        const int centre = m_saveButton->width() / 2;
        const int x = layoutDirection() == Qt::RightToLeft ? centre + textWidth / 2 + 8 : centre - textWidth / 2 - 8 - side;
        m_saveRing->move(qBound(0, x, qMax(0, m_saveButton->width() - side)), (m_saveButton->height() - side) / 2);
        m_saveRing->show();
        m_saveRing->raise();
    } else {
        m_saveRing->hide();
    }
}

void registerAttendanceSheet()
{
    screens::registerScreen(QStringLiteral("AttendanceScreen"), [](const QVariantMap& arguments) -> QWidget* {
        const std::optional<Json> row = screens::row(arguments, QStringLiteral("course"));
        if (!row)
            return nullptr;
        return new AttendanceScreen(Course::fromJson(*row));
    });
}
