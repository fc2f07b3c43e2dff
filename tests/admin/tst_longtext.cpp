// A long stored text where a person meets it: the edit forms show several
// lines of it in a box that fits the page at narrow and wide windows, with
// the caret where the user clicks or moves it; the payment details let the
// whole note be read.

#include "AdminTestSupport.h"

#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayEdit.h"
#include "Admin/Website/News_edit.h"
#include "TestMain.h"
#include "UI/Design/AppButton.h"
#include "UI/Design/StoredTextEdit.h"
#include "Widget/OverlayDialog.h"

#include <QAbstractScrollArea>
#include <QTextCursor>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace long_text_test {

// A note of four parts.
constexpr qsizetype kLongNote = 15890;

Json payment(const QString& note)
{
    return Json{{"pay_id", "1001"}, {"student", "أحمد علي"}, {"title", "خامس ابتدائي"}, {"payment_type", "tuition"},
                {"money", "250000"}, {"currency", "د.ع"}, {"payment_method", "نقداً"}, {"year", "2026-2027"},
                {"date", "2026-03-05 14:07:00"}, {"note", json::toStd(note)}};
}

} // namespace long_text_test

class tst_longtext : public QObject {
    Q_OBJECT

    std::unique_ptr<hometest::World> m_world;

    bool start(QSize size)
    {
        m_world = std::make_unique<hometest::World>(QStringLiteral("admin"), QStringLiteral("ar"), size);
        return m_world->ready;
    }

private slots:
    void cleanup() { m_world.reset(); }

    void boxShowsSeveralLines_data();
    void boxShowsSeveralLines();
    void paymentNoteReadWhole();
};

void tst_longtext::boxShowsSeveralLines_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(500, 720), QSize(1280, 720), QSize(1920, 1080)}) {
        const QString at = QStringLiteral(" at %1").arg(size.width());
        QTest::newRow(qPrintable(QStringLiteral("payment note") + at)) << "PayEdit" << "payEditNote" << size;
        QTest::newRow(qPrintable(QStringLiteral("news English") + at)) << "News_edit" << "websiteEnglishEdit" << size;
        QTest::newRow(qPrintable(QStringLiteral("news Arabic") + at)) << "News_edit" << "websiteArabicEdit" << size;
    }
}

// A stored text of four parts in the payment and news edit forms: the box
// shows several lines of the part at every width and fits in the page, a
// click puts the caret on the line clicked, and after Ctrl+Home the caret is
// in sight and a typed letter goes first.
void tst_longtext::boxShowsSeveralLines()
{
    using namespace long_text_test;
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QSize, size);
    // Enough to read a few sentences at once.
    constexpr int kSeveralLines = 6;
    QVERIFY2(start(size), qPrintable(m_world->error));
    const QString stored = admintest::longStoredText(kLongNote);
    QWidget* page = form == QLatin1String("PayEdit")
                        ? static_cast<QWidget*>(new PayEdit(payment(stored)))
                        : new News_edit(QStringLiteral("7"), QStringLiteral("يوم مفتوح"), stored, stored);
    admintest::pushOver(*m_world, page);
    QWidget* window = m_world->window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* edit = page->findChild<StoredTextEdit*>(field);
    QVERIFY(edit);
    QTRY_VERIFY(edit->isVisible());
    QCOMPARE(edit->partCount(), 4);
    QTest::qWait(50);

    const int lineSpacing = edit->fontMetrics().lineSpacing();
    const int lines = edit->viewport()->height() / lineSpacing;
    QVERIFY2(lines >= kSeveralLines, qPrintable(QStringLiteral("%1 lines, box %2 high").arg(lines).arg(edit->height())));
    // The part's start is in sight.
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect(QTextCursor(edit->document()))));
    // The whole box can be brought into sight at once.
    QAbstractScrollArea* area = nullptr;
    for (QWidget* up = edit->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(up);
    QVERIFY(area);
    QVERIFY2(edit->height() <= area->viewport()->height(),
             qPrintable(QStringLiteral("box %1, page %2").arg(edit->height()).arg(area->viewport()->height())));

    // A click on a letter of the third sentence, in sight, puts the caret
    // before it.
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->value() + edit->mapTo(area->viewport(), QPoint(0, 0)).y());
    QTRY_VERIFY(area->viewport()->rect().contains(QRect(edit->mapTo(area->viewport(), QPoint(0, 0)), edit->size())));
    QTextCursor letter(edit->document());
    letter.setPosition(int(edit->toPlainText().indexOf(QStringLiteral("#0002 ")) + 1));
    const QRect before = edit->cursorRect(letter);
    QVERIFY2(edit->viewport()->rect().contains(before), "the third sentence is out of sight");
    // The test screen is narrower than the widest window, and a press past
    // its edge reaches no widget: the window is moved to bring the point
    // onto the screen.
    const QPoint point(before.x() + 2, before.center().y());
    const QPoint inWindow = edit->viewport()->mapTo(window, point);
    window->move(qMin(0, 300 - inWindow.x()), qMin(0, 300 - inWindow.y()));
    QTRY_COMPARE(edit->viewport()->mapToGlobal(point), window->mapToGlobal(inWindow));
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(edit->textCursor().position(), letter.position());
    QCOMPARE(edit->cursorRect(), before);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(edit->viewport()->rect().contains(edit->cursorRect()));
    QTest::keyClicks(edit, QStringLiteral("Z"));
    const std::optional<QString> sent = edit->sendBack();
    QVERIFY(sent);
    QVERIFY(*sent == QStringLiteral("Z") + stored);
}

// The details line shows the start of a long note; a button under it opens
// the note whole, and its parts read every sentence of it in order.
void tst_longtext::paymentNoteReadWhole()
{
    using namespace long_text_test;
    QVERIFY2(start(QSize(1280, 720)), qPrintable(m_world->error));
    const QString note = admintest::longStoredText(kLongNote);
    auto* details = admintest::pushOver(*m_world, new PayDetails(payment(note)));
    m_world->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_world->window.get()));
    auto* open = details->findChild<AppButton*>(QStringLiteral("longTextOpen"));
    QVERIFY(open);
    QTRY_VERIFY(open->isVisible());
    open->click();
    QTRY_COMPARE(OverlayDialog::openDialogs(details).size(), 1);
    OverlayDialog* dialog = OverlayDialog::openDialogs(details).first();
    auto* viewer = dialog->findChild<StoredTextEdit*>(QStringLiteral("longTextViewer"));
    QVERIFY(viewer);
    QVERIFY(viewer->isReadOnly());
    QTRY_VERIFY(viewer->isVisible());
    QVERIFY(viewer->viewport()->height() >= 6 * viewer->fontMetrics().lineSpacing());

    // Every sentence of the note, found in order through the parts.
    int next = 0;
    int parts = 0;
    do {
        ++parts;
        QVERIFY(viewer->document()->characterCount() <= StoredTextEdit::kShownLimit + 1);
        const QString shown = viewer->toPlainText();
        for (qsizetype at = 0;;) {
            const QString marker = QStringLiteral("#%1 ").arg(next, 4, 10, QLatin1Char('0'));
            at = shown.indexOf(marker, at);
            if (at < 0)
                break;
            ++next;
        }
    } while (viewer->showNextPart());
    QCOMPARE(parts, 4);
    const QString last = note.mid(note.lastIndexOf(QLatin1Char('#')) + 1, 4);
    QCOMPARE(next, last.toInt() + 1);
    QCOMPARE(viewer->sendBack(), std::optional<QString>(note));
    dialog->findChild<AppButton*>(QStringLiteral("longTextClose"))->click();
    QTRY_VERIFY(OverlayDialog::openDialogs(details).isEmpty());
}

VELMORA_TEST_MAIN(tst_longtext)
#include "tst_longtext.moc"
