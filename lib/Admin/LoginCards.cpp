#include "Admin/LoginCards.h"

#include "Admin/LoginQrPayload.h"
#include "Services/AppServices.h"
#include "Services/SnackBar_Message.h"
#include "UI/AppScope.h"
#include "UI/Assets.h"
#include "UI/Design/ThemedIcon.h"
#include "UI/Navigator.h"
#include "UI/SlideRightRoute.h"
#include "UI/Theme/BidiText.h"
#include "Widget/Admin/ShowPDF.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPointer>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace logincards {

namespace login_cards {

// Sizes in PDF points (the writer runs at 72 dots per inch).
constexpr qreal kMargin = 40;
constexpr qreal kCardWidth = 460;
constexpr qreal kCardHeight = 180;
constexpr qreal kCardGap = 5;  // above and below every card
constexpr qreal kPictureColumn = 250;
constexpr qreal kFrameSide = 110;
constexpr qreal kFramePadding = 15;
// Line boxes are this many times the font size: the card's eight lines and
// its header fit its 180 points with a little room.
constexpr qreal kLineFactor = 1.6;

const QString& rule33()
{
    static const QString rule(33, QLatin1Char('-'));
    return rule;
}

const QString& rule14()
{
    static const QString rule(14, QLatin1Char('-'));
    return rule;
}

// The assets every printout reads, loaded once per printout.
// What the cards need from the window's thread: faces, pictures and the
// settings they print.
struct Assets {
    QString family;
    QString school;  // the school's Arabic name, in each card's header
    QString title;   // the document's title
    QImage logo;
    QImage femaleAvatar;
    QImage otherAvatar;
};

// The picture cut to a centred square (cover fit) at side pixels.
QImage squareCover(const QImage& image, int side, QImage::Format format = QImage::Format_RGB32)
{
    const int edge = std::min(image.width(), image.height());
    const QRect middle((image.width() - edge) / 2, (image.height() - edge) / 2, edge, edge);
    return image.copy(middle).scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(format);
}

std::optional<Assets> loadAssets()
{
    Assets loaded;
    loaded.family = assets::registerFont(QStringLiteral("assets/fonts/Hacen Tunisia.ttf"));
    // The page theme's bold font: no card text asks for it, but a printout
    // without it is incomplete all the same.
    const QString bold = assets::registerFont(QStringLiteral("assets/fonts/Hacen Tunisia Bold.ttf"));
    if (loaded.family.isEmpty() || bold.isEmpty())
        return std::nullopt;
    const QImage logo = QImage::fromData(assets::read(QStringLiteral("assets/images/icon.png")));
    const QImage female = QImage::fromData(assets::read(QStringLiteral("assets/images/avatarm4-min.jpg")));
    const QImage other = QImage::fromData(assets::read(QStringLiteral("assets/images/avatarm7-min.jpg")));
    if (logo.isNull() || female.isNull() || other.isNull())
        return std::nullopt;
    // Three times the printed size: sharp on paper, small in the document.
    loaded.logo = squareCover(logo, 120, QImage::Format_ARGB32);
    loaded.femaleAvatar = squareCover(female, 270);
    loaded.otherAvatar = squareCover(other, 270);
    loaded.school = appSettings().schoolArabicName;
    loaded.title = appSettings().loginCardsTitle;
    return loaded;
}

QString rowText(const Json& row, const char* key)
{
    if (!row.is_object())
        return {};
    const auto it = row.find(key);
    if (it == row.end() || it->is_null())
        return {};
    return json::textOf(*it);
}

class CardPainter {
public:
    CardPainter(QPainter& painter, const Assets& assets) : m_painter(painter), m_assets(assets) {}

    void paint(const CardContent& card, const QRectF& frame)
    {
        QPen border(QColor(0, 0, 0, 128));
        border.setWidthF(0.7);
        m_painter.setPen(border);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRoundedRect(frame, 30, 30);
        // Right to left: the text column is the row's first item, on the right.
        const QRectF pictures(frame.left(), frame.top(), kPictureColumn, frame.height());
        const QRectF texts(pictures.right(), frame.top(), frame.width() - kPictureColumn, frame.height());
        paintTexts(card, texts);
        paintPictures(card, pictures);
    }

private:
    QFont font(qreal size) const
    {
        QFont font(m_assets.family);
        font.setPointSizeF(size);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setStyleStrategy(QFont::PreferOutline);
        return font;
    }

    // A font of size, smaller when text would not fit in width.
    QFont fitted(const QString& text, qreal size, qreal width) const
    {
        QFont result = font(size);
        const qreal natural = metrics(result).horizontalAdvance(text);
        if (natural > width && natural > 0)
            result.setPointSizeF(std::max(4.0, size * width / natural));
        return result;
    }

    // Measured on the document, at its 72 dots per inch.
    QFontMetricsF metrics(const QFont& font) const { return QFontMetricsF(font, m_painter.device()); }
    qreal textWidth(const QString& text, qreal size) const { return metrics(font(size)).horizontalAdvance(text); }

    void drawText(const QRectF& box, const QString& text, const QFont& font, Qt::Alignment alignment,
                  const QColor& color = Qt::black)
    {
        QTextOption option(alignment | Qt::AlignVCenter);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::NoWrap);
        m_painter.setFont(font);
        m_painter.setPen(color);
        m_painter.drawText(box, text, option);
    }

    // One centred line of the text column; y moves below it.
    void centredLine(const QRectF& column, qreal& y, const QString& text, qreal size, const QColor& color = Qt::black)
    {
        const qreal height = size * kLineFactor;
        drawText(QRectF(column.left(), y, column.width(), height), text, fitted(text, size, column.width()),
                 Qt::AlignHCenter, color);
        y += height;
    }

    void paintTexts(const CardContent& card, const QRectF& column)
    {
        qreal y = column.top() + 2;
        // The header: the school's name at the right (12 in), the logo on its left.
        const qreal logoSide = 40;
        const QString& school = m_assets.school;
        const qreal nameRoom = column.width() - 12 - logoSide - 6;
        const QFont schoolFont = fitted(school, 14, nameRoom);
        const qreal schoolWidth = std::min(nameRoom, metrics(schoolFont).horizontalAdvance(school));
        const QRectF schoolBox(column.right() - 12 - schoolWidth, y, schoolWidth, logoSide);
        drawText(schoolBox, school, schoolFont, Qt::AlignRight);
        m_painter.drawImage(QRectF(schoolBox.left() - 6 - logoSide, y, logoSide, logoSide), m_assets.logo);
        y += logoSide;

        centredLine(column, y, rule33(), 8);
        centredLine(column, y, QStringLiteral("الاسم : ") + bidi::isolate(card.name), 15);
        centredLine(column, y, rule33(), 8);

        // Two lines aligned to their block's start (its right edge), the
        // block centred in the column.
        // The user name and password keep their own order ("Pass1!" stays so).
        const QString user = QStringLiteral("اسم المستخدم : ") + bidi::isolateLtr(card.username);
        const QString password = QStringLiteral("كلمة المرور : ") + bidi::isolateLtr(card.password);
        const qreal blockWidth = std::min(column.width(), std::max(textWidth(user, 11), textWidth(password, 11)));
        const QRectF block(column.center().x() - blockWidth / 2, y, blockWidth, 11 * kLineFactor);
        drawText(block, user, fitted(user, 11, blockWidth), Qt::AlignRight);
        drawText(block.translated(0, block.height()), password, fitted(password, 11, blockWidth), Qt::AlignRight);
        y += 2 * block.height();

        centredLine(column, y, rule14(), 8);
        centredLine(column, y, card.detailLine, 11);
        centredLine(column, y, QStringLiteral("بيانات تسجيل الدخول"), 10, QColor(255, 0, 0));
    }

    void paintPictures(const CardContent& card, const QRectF& column)
    {
        const qreal top = column.top() + kFramePadding;
        const qreal inner = column.width() - 2 * kFramePadding;
        // Equal space around the two frames; the first (avatar) on the right.
        const qreal space = std::max(0.0, (inner - 2 * kFrameSide) / 4);
        const QRectF avatarFrame(column.right() - kFramePadding - space - kFrameSide, top, kFrameSide, kFrameSide);
        const QRectF qrFrame(column.left() + kFramePadding + space, top, kFrameSide, kFrameSide);
        paintAvatar(card, avatarFrame);
        paintQr(card, qrFrame);

        const QRectF hintBox(column.left() + kFramePadding, top + kFrameSide + kFramePadding / 2, inner,
                             column.bottom() - (top + kFrameSide + kFramePadding / 2) - 4);
        QTextOption option(Qt::AlignJustify | Qt::AlignTop);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::WordWrap);
        m_painter.setFont(font(7));
        m_painter.setPen(Qt::black);
        m_painter.drawText(hintBox,
                           QStringLiteral("توجه الى نافذة تسجيل الدخول واختر تسجيل الدخول الذكي وقم بمسح رمز الباركود"),
                           option);
    }

    static QRectF centred(const QRectF& box, qreal diameter)
    {
        return QRectF(box.center().x() - diameter / 2, box.center().y() - diameter / 2, diameter, diameter);
    }

    void fillFrame(const QRectF& frame, qreal radius, const QList<QColor>& colours)
    {
        QLinearGradient gradient(frame.topLeft(), frame.bottomRight());
        for (qsizetype i = 0; i < colours.size(); ++i)
            gradient.setColorAt(qreal(i) / qreal(colours.size() - 1), colours[i]);
        // Corners wider than half the side meet in a circle.
        const qreal r = std::min(radius, frame.width() / 2);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(gradient);
        m_painter.drawRoundedRect(frame, r, r);
    }

    void paintAvatar(const CardContent& card, const QRectF& frame)
    {
        fillFrame(frame, 75, {QColor(48, 90, 123), QColor(58, 100, 159, 204), QColor(48, 72, 103, 128)});
        // A 90 picture seen through an 85 circle.
        QPainterPath circle;
        circle.addEllipse(centred(frame, 85));
        m_painter.save();
        m_painter.setClipPath(circle);
        m_painter.drawImage(centred(frame, 90), card.female ? m_assets.femaleAvatar : m_assets.otherAvatar);
        m_painter.restore();
    }

    void paintQr(const CardContent& card, const QRectF& frame)
    {
        const QColor teal(0, 161, 146);
        fillFrame(frame, 60,
                  {teal, teal, QColor(0, 129, 118), QColor(138, 43, 226), QColor(216, 191, 216), teal, teal});
        m_painter.setBrush(Qt::white);
        m_painter.drawEllipse(centred(frame, 90));

        const loginqr::QrMatrix matrix = loginqr::encodeQr(card.payload);
        if (matrix.isNull())
            return;
        const QRectF area = centred(frame, 85).adjusted(12, 12, -12, -12);
        const qreal module = area.width() / matrix.width;
        // One path of horizontal runs: no seams between neighbouring modules.
        QPainterPath dark;
        dark.setFillRule(Qt::WindingFill);
        for (int y = 0; y < matrix.width; ++y) {
            int x = 0;
            while (x < matrix.width) {
                if (!matrix.dark(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < matrix.width && matrix.dark(x, y))
                    ++x;
                dark.addRect(QRectF(area.left() + start * module, area.top() + y * module, (x - start) * module, module));
            }
        }
        m_painter.fillPath(dark, Qt::black);
    }

    QPainter& m_painter;
    const Assets& m_assets;
};

// Every card of rows, four a page (on any thread); empty bytes when the
// document cannot be written.
pdfkit::PdfResult paper(const QList<Json>& rows, CardKind kind, const Assets& assets)
{
    pdfkit::PdfResult result;
    const auto failed = [&result] {
        result.pdf.clear();
        result.error = QStringLiteral("تعذر كتابة ملف البطاقات");
        return result;
    };
    {
        QBuffer buffer(&result.pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);  // one unit a point
        writer.setTitle(assets.title);
        const qreal m = kMargin;
        if (!writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(m, m, m, m),
                                              QPageLayout::Point)))
            return failed();
        QPainter painter;
        if (!painter.begin(&writer))
            return failed();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setLayoutDirection(Qt::RightToLeft);
        CardPainter cards(painter, assets);
        const qreal pageWidth = writer.pageLayout().paintRect(QPageLayout::Point).width();
        const qreal left = (pageWidth - kCardWidth) / 2;
        for (qsizetype first = 0; first < rows.size(); first += kCardsPerPage) {
            if (first > 0 && !writer.newPage())
                return failed();
            const qsizetype end = std::min(rows.size(), first + kCardsPerPage);
            qreal y = 0;
            for (qsizetype i = first; i < end; ++i) {
                y += kCardGap;
                cards.paint(cardContent(rows[i], kind), QRectF(left, y, kCardWidth, kCardHeight));
                y += kCardHeight + kCardGap;
            }
            ++result.pageCount;
        }
        if (!painter.end())
            return failed();
    }
    if (result.pdf.isEmpty())
        return failed();
    return result;
}

// pressed (the print button, when given) is disabled while it builds.
void print(const QList<Json>& rows, QWidget* context, CardKind kind, QWidget* pressed = nullptr)
{
    // The rows as they are now: later changes of the list do not reach the printout.
    const QList<Json> copied = rows;
    if (copied.isEmpty())
        return;
    ShowPDF::buildFor(context, cardsRecipe(copied, kind), [context](const pdfkit::PdfResult& pdf) {
        // A failed build opens nothing; nor does a page left meanwhile.
        Navigator* navigator = pdf.ok() && context->isVisible() ? Navigator::of(context) : nullptr;
        if (!navigator)
            return;
        const QByteArray bytes = pdf.pdf;
        navigator->push(SlideRightRoute(
                            [bytes]() -> QWidget* {
                                auto* preview = new ShowPDF(bytes, QString::fromLatin1(kPreviewFileName));
                                // The cards carry passwords.
                                preview->setHoldsSecrets(true);
                                return preview;
                            },
                            QStringLiteral("ShowPDF")));
    }, pressed);
}

QToolButton* menuButton(const QList<Json>& rows, QWidget* context, CardKind kind)
{
    auto* button = new QToolButton(context);
    button->setObjectName(QStringLiteral("printMenuButton"));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QStringLiteral("طباعة البيانات"));
    button->setCursor(Qt::PointingHandCursor);
    design::setThemedIcon(button, QStringLiteral("print"), design::barInk);
    // Flat on the bar: a style sheet's button otherwise fills itself with the
    // palette it had when built (a white box on the dark bar).
    button->setStyleSheet(QStringLiteral("QToolButton { margin: 8px; background: transparent; border: none; }"));
    // One printout only: the button prints, no menu of a single entry.
    const QPointer<QWidget> guard(context);
    QObject::connect(button, &QToolButton::clicked, button, [rows, guard, kind, button] {
        if (!guard)
            return;
        if (rows.isEmpty()) {
            showMessage(QStringLiteral("لا توجد بيانات لطباعتها"), guard);
            return;
        }
        // The menu does not wait for the printout; the button is off from
        // the press on.
        button->setEnabled(false);
        const QPointer<QToolButton> pressed(button);
        QTimer::singleShot(0, guard, [rows, guard, kind, pressed] {
            if (pressed)
                pressed->setEnabled(true);
            if (guard)
                print(rows, guard, kind, pressed);
        });
    });
    return button;
}

} // namespace login_cards

CardContent cardContent(const Json& row, CardKind kind)
{
    const bool student = kind == CardKind::Student;
    const loginqr::LoginQrPayload payload =
        student ? loginqr::LoginQrPayload::fromStudentRow(row) : loginqr::LoginQrPayload::fromStaffRow(row);
    CardContent card;
    card.name = login_cards::rowText(row, student ? "stud_name" : "name");
    card.username = payload.username.is_null() ? QString() : json::textOf(payload.username);
    card.password = payload.password;
    card.detailLine = login_cards::rowText(row, student ? "class" : "type");
    card.female = login_cards::rowText(row, "gender") == QStringLiteral("أنثى");
    card.payload = payload.toBytes();
    return card;
}

pdfkit::Recipe cardsRecipe(const QList<Json>& rows, CardKind kind)
{
    const std::optional<login_cards::Assets> assets = login_cards::loadAssets();
    if (!assets)
        return {{}, QStringLiteral("تعذر تحميل خطوط البطاقات أو صورها")};
    return {[rows, kind, assets = *assets] { return login_cards::paper(rows, kind, assets); }, {}};
}

std::optional<QByteArray> buildCardsPdf(const QList<Json>& rows, CardKind kind)
{
    const pdfkit::PdfResult pdf = cardsRecipe(rows, kind).run();
    if (!pdf.ok())
        return std::nullopt;
    return pdf.pdf;
}

void printTableCard(const QList<Json>& rows, QWidget* context)
{
    login_cards::print(rows, context, CardKind::Student);
}

void printTableCardStaff(const QList<Json>& rows, QWidget* context)
{
    login_cards::print(rows, context, CardKind::Staff);
}

QToolButton* buildPopupMenuButton(const QList<Json>& rows, QWidget* context)
{
    return login_cards::menuButton(rows, context, CardKind::Student);
}

QToolButton* buildPopupMenuButtonStaff(const QList<Json>& rows, QWidget* context)
{
    return login_cards::menuButton(rows, context, CardKind::Staff);
}

} // namespace logincards
