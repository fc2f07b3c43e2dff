// One language per screen, over every screen registered by name (opened as
// its opener opens it, against the school server):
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

#include "WalkFixture.h"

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
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace onelanguage {

// Latin words that are the same in every language: units, paper sizes and
// the names of formats.
const QSet<QString> kInternational{QStringLiteral("PDF"), QStringLiteral("QR"), QStringLiteral("A4"),
                                   QStringLiteral("mm"),  QStringLiteral("KB"), QStringLiteral("MB"),
                                   QStringLiteral("GB"),  QStringLiteral("ID")};
// Names, which keep their own letters: the planning module's, and the
// messaging service the about page links.
const QSet<QString> kNames{QStringLiteral("Ridedidi"), QStringLiteral("Telegram")};

// Every text value of a JSON document, recursively.
void collectTexts(const Json& value, QSet<QString>& into)
{
    if (value.is_string()) {
        into.insert(QString::fromStdString(value.get<std::string>()));
    } else if (value.is_structured()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (value.is_object())
                into.insert(QString::fromStdString(it.key()));
            collectTexts(it.value(), into);
        }
    }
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
    QSet<QString> words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    for (const QString& text : std::as_const(texts)) {
        for (const QRegularExpressionMatch& match : word.globalMatch(text))
            words.insert(match.captured(0).toLower());
    }
    return words;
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
            if (latin.size() < 2 || kInternational.contains(latin) || kNames.contains(latin)
                || data.contains(latin.toLower()))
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
        const QStringList texts = onelanguage::interfaceTexts(page);
        const QStringList wrong = language == QLatin1String("ar")
            ? onelanguage::latinWords(texts, onelanguage::dataWords(m_world->server().data()))
            : onelanguage::arabicForms(texts);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("\n") + wrong.join(QLatin1Char('\n'))));
    }
};

VELMORA_TEST_MAIN(TestOneLanguage)
#include "tst_onelanguage.moc"
