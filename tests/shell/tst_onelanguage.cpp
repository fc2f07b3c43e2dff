// One language per screen, over every screen registered by name (opened as
// its opener opens it, against the school server), the shell's account and
// administration pages, the account menu's pages and the receipts' print
// previews with their paper:
// - in Arabic, no interface text carries a Latin word ("Use UI Modern",
//   "Unspecified", "Top 3 Students for the Year", "Post");
// - in English, no text that exists in English (a keyed text, or a pair a
//   screen chose between) is shown in its Arabic form.
// What the server sends (names, titles, descriptions) and the names of the
// school's classes, subjects and brand are the data of the screen, not its
// language: they are left out by looking them up in the sample data and in
// the lookup lists. The administration's screens stay Arabic in English;
// the English rule reads the others, and only texts that have an English
// form.

#include "../admin/PopplerSupport.h"
#include "WalkFixture.h"

#include "Admin/Pay/PaymentReceipt.h"
#include "Forms/Setting.h"
#include "localization/LanguageData.h"
#include "UI/Navigator.h"
#include "Widget/Admin/ShowPDF.h"

#include "SampleData.h"
#include "TestMain.h"
#include "UI/Design/PageFrame.h"
#include "UI/ShellBranding.h"
#include "localization/Languages.h"
#include "utils/lookup_lists.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace onelanguage {

// Latin words that are the same in every language: units, paper sizes and
// the names of formats.
const QSet<QString> kInternational{QStringLiteral("PDF"), QStringLiteral("QR"), QStringLiteral("A4"),
                                   QStringLiteral("mm"),  QStringLiteral("KB"), QStringLiteral("MB"),
                                   QStringLiteral("GB"),  QStringLiteral("ID"), QStringLiteral("Letter")};
// Names, which keep their own letters: the planning module's, and the
// messaging service the about page links.
const QSet<QString> kNames{QStringLiteral("Ridedidi"), QStringLiteral("Telegram")};
// Words a screen keeps in every language: the calendar's heading and the
// labels of its times, and the labels of the login card, which is shared
// as written.
const QSet<QString> kKept{QStringLiteral("Calender"), QStringLiteral("Start"), QStringLiteral("End"),
                          QStringLiteral("Username"), QStringLiteral("Password")};

// Every text value of a JSON document, recursively (its keys are never
// shown).
void collectTexts(const Json& value, QSet<QString>& into)
{
    if (value.is_string()) {
        into.insert(QString::fromStdString(value.get<std::string>()));
    } else if (value.is_structured()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            collectTexts(it.value(), into);
    }
}

// The Latin words of texts, in lower case.
QSet<QString> wordsOf(const QSet<QString>& texts)
{
    QSet<QString> words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    for (const QString& text : texts) {
        for (const QRegularExpressionMatch& match : word.globalMatch(text))
            words.insert(match.captured(0).toLower());
    }
    return words;
}

// The words of the server's data and of the school's names: a Latin word
// among them is the screen's data.
QSet<QString> dataWords(SampleData& data)
{
    QSet<QString> texts;
    const QStringList files = QDir(data.directory()).entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString& file : files)
        collectTexts(data.value(QFileInfo(file).completeBaseName().toStdString()), texts);
    for (const LookupRow& row : classesList())
        texts.insert(row.title);
    // The subjects' names, but not the word for none.
    for (const LookupRow& row : subjectsList()) {
        if (row.id != 0)
            texts.insert(row.title);
    }
    const ShellBranding brand = ShellBranding::fromSettings(appSettings());
    texts << brand.initials << brand.fullNameEn << brand.displayTitle << brand.splashSubtitle;
    // The school's names the printouts head their paper with.
    texts << appSettings().printHeaderTitle << appSettings().printHeaderSubtitle;
    // The languages as each calls itself, with its flag and code, and the fonts by
    // the names the settings give them: the same in either language.
    for (const LanguageData& language : LanguageData::languageList())
        texts << language.flag << language.name << language.languageCode;
    for (const auto& [label, family] : Setting::fontChoices())
        texts << label << family;
    return wordsOf(texts);
}

// The interface texts of page as shown: visible labels, buttons, frame
// titles, the hints of its inputs and the items of its drop-downs.
QStringList interfaceTexts(const QWidget* page)
{
    QStringList texts;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (label->isVisibleTo(page))
            texts << label->text();
    }
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(page))
            texts << button->text();
    }
    for (const PageFrame* frame : page->findChildren<PageFrame*>())
        texts << frame->title();
    if (const auto* frame = qobject_cast<const PageFrame*>(page))
        texts << frame->title();
    for (const QLineEdit* line : page->findChildren<QLineEdit*>()) {
        if (line->isVisibleTo(page))
            texts << line->placeholderText();
    }
    for (const QPlainTextEdit* edit : page->findChildren<QPlainTextEdit*>()) {
        if (edit->isVisibleTo(page))
            texts << edit->placeholderText();
    }
    for (const QComboBox* box : page->findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(page) || box->isEditable())
            continue;
        texts << box->placeholderText();
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
    }
    texts.removeAll(QString());
    texts.removeDuplicates();
    return texts;
}

// The Latin words of an Arabic page's texts that are neither data nor
// international, one line each.
QStringList latinWords(const QStringList& texts, const QSet<QString>& data)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    QStringList found;
    for (const QString& text : texts) {
        QString plain = text;
        plain.remove(markup);
        for (const QRegularExpressionMatch& match : word.globalMatch(plain)) {
            const QString latin = match.captured(0);
            // A Latin word written into an Arabic one ("الUnit") is no data.
            // (The marks that isolate it are not a space.)
            qsizetype before = match.capturedStart(0) - 1;
            while (before >= 0 && plain.at(before).category() == QChar::Other_Format)
                --before;
            const bool glued = before >= 0 && plain.at(before).script() == QChar::Script_Arabic;
            if (!glued
                && (latin.size() < 2 || kInternational.contains(latin) || kNames.contains(latin)
                    || kKept.contains(latin) || data.contains(latin.toLower())))
                continue;
            found << QStringLiteral("\"%1\" in \"%2\"").arg(latin, text);
        }
    }
    found.removeDuplicates();
    return found;
}

// The texts of an English page shown in the Arabic form of a text that has
// an English one.
QStringList arabicForms(const QStringList& texts)
{
    const Languages& arabic = Languages::of(QStringLiteral("ar"));
    const Languages& english = Languages::of(QStringLiteral("en"));
    QStringList found;
    for (const QString& text : texts) {
        const std::optional<QString> inEnglish = Languages::translated(text, arabic, english);
        if (inEnglish && *inEnglish != text)
            found << QStringLiteral("\"%1\" (\"%2\")").arg(text, *inEnglish);
    }
    return found;
}

} // namespace onelanguage

class TestOneLanguage : public walk::WalkFixture {
    Q_OBJECT

private slots:
    void registeredScreens_data()
    {
        // The administration's screens are Arabic in both languages.
        walk::addRows("screen", walk::registeredPages(), {QStringLiteral("ar"), QStringLiteral("en")}, {QString()},
                      [](const walk::Page& page, const QString& language) {
                          return language == QLatin1String("ar") || page.role == QLatin1String("student");
                      });
    }
    // The shell's own pages: the account page and its ⋮ menu's settings, in
    // both languages, and the contact form and the administration hub,
    // which are Arabic in both.
    void shellPages_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("page");   // "account", "admin", or "menu:<action>" of the account menu
        QTest::addColumn<QString>("language");
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            for (const char* page : {"account", "menu:setting"})
                QTest::addRow("%s, %s", page, qPrintable(language)) << QStringLiteral("student") << QString::fromLatin1(page) << language;
        }
        // The contact form is Arabic in both.
        QTest::newRow("menu:contact_us, ar") << QStringLiteral("student") << QStringLiteral("menu:contact_us")
                                             << QStringLiteral("ar");
        QTest::newRow("admin, ar") << QStringLiteral("admin") << QStringLiteral("admin") << QStringLiteral("ar");
    }
    void shellPages()
    {
        QFETCH(QString, role);
        QFETCH(QString, page);
        QFETCH(QString, language);
        REQUIRE_STARTED(start({.role = role, .language = language, .size = QSize(1280, 1000)}),
                        "the local school server");
        const QString action = page.startsWith(QLatin1String("menu:")) ? page.mid(5) : QString();
        QWidget* shown = makeShellPage(action.isEmpty() ? page : QStringLiteral("account"));
        QVERIFY2(shown, qPrintable(page));
        showAndSettle(shown);
        if (!action.isEmpty()) {
            auto* menu = shown->findChild<QMenu*>(QStringLiteral("accountMenu"));
            QVERIFY(menu);
            auto* entry = menu->findChild<QAction*>(action + QStringLiteral("Action"));
            QVERIFY2(entry, qPrintable(action));
            entry->trigger();
            m_world->navigator->finishTransition();
            shown = m_world->navigator->topPage();
            QVERIFY(shown);
            waitSettled(shown);
        }
        checkTexts(onelanguage::interfaceTexts(shown), language);
    }

    // The print preview of a payment's receipt and of a student's combined
    // receipt, opened from the payment's details as the administration
    // opens them: the preview's words and the printed paper's, which is
    // Arabic.
    void receiptPreviews_data()
    {
        QTest::addColumn<bool>("combined");
        QTest::newRow("single") << false;
        QTest::newRow("combined") << true;
    }
    void receiptPreviews()
    {
        QFETCH(bool, combined);
        REQUIRE_INSTALLED(poppler_support::haveTools({QStringLiteral("pdftotext")}), "pdftotext");
        REQUIRE_STARTED(start({.role = QStringLiteral("admin"), .size = QSize(1280, 1000)}), "the local school server");
        const Json& payments = m_world->server().data().value("payments");
        QWidget* details = makeScreen(QStringLiteral("PayDetails"));
        QVERIFY(details);
        showAndSettle(details);
        QList<Json> rows{payments[0]};
        if (combined) {
            for (std::size_t i = 1; i < payments.size(); ++i) {
                if (payments[i].value("stud_id", Json()) == payments[0].value("stud_id", Json())
                    && payments[i].value("currency", Json()) == payments[0].value("currency", Json()))
                    rows.append(payments[i]);
            }
            QVERIFY2(rows.size() > 1, "the sample holds one payment of the first student");
        }
        const bool opened = combined ? pay::printCombinedReceipt(details, rows, json::field(rows.first(), "stud_id"))
                                     : pay::printSingleReceipt(details, rows.first());
        QVERIFY(opened);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ShowPDF*>(m_world->navigator->topPage()), 30000);
        m_world->navigator->finishTransition();
        auto* preview = qobject_cast<ShowPDF*>(m_world->navigator->topPage());
        QVERIFY(preview);
        waitSettled(preview);
        QTemporaryDir folder;
        const QString path = poppler_support::written(folder.path(), preview->pdf(), QStringLiteral("receipt.pdf"));
        const QString paper = QString::fromUtf8(poppler_support::run(
            QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
        QVERIFY2(!paper.trimmed().isEmpty(), "the receipt's text was not read");
        // The preview's own words hold nothing of the server's.
        const QStringList chrome = onelanguage::latinWords(onelanguage::interfaceTexts(preview), {});
        QVERIFY2(chrome.isEmpty(), qPrintable(QStringLiteral("\n") + chrome.join(QLatin1Char('\n'))));
        // The paper's data are the rows it prints and the school's header.
        QSet<QString> printed{appSettings().printHeaderTitle, appSettings().printHeaderSubtitle};
        for (const Json& row : std::as_const(rows))
            onelanguage::collectTexts(row, printed);
        const QStringList wrong = onelanguage::latinWords(paper.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                                                          onelanguage::wordsOf(printed));
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(QLatin1Char('\n'))));
    }

    void registeredScreens()
    {
        QFETCH(QString, role);
        QFETCH(QString, screen);
        QFETCH(QString, language);
        REQUIRE_STARTED(start({.role = role, .language = language, .size = QSize(1280, 1000)}),
                        "the local school server");
        QWidget* page = makeScreen(screen);
        QVERIFY2(page, qPrintable(screen + QStringLiteral(" was not made")));
        showAndSettle(page);
        checkTexts(onelanguage::interfaceTexts(page), language);
    }

private:
    // Arabic texts carry no Latin word but data; English ones no Arabic
    // form of a text that has an English one.
    void checkTexts(const QStringList& texts, const QString& language)
    {
        const QStringList wrong = language == QLatin1String("ar")
            ? onelanguage::latinWords(texts, onelanguage::dataWords(m_world->server().data()))
            : onelanguage::arabicForms(texts);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestOneLanguage)
#include "tst_onelanguage.moc"
