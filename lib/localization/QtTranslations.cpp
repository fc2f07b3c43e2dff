#include "localization/QtTranslations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qttranslations {

namespace {

struct Installed {
    QTranslator* translator = nullptr;
    QString language;
};

Installed& installed()
{
    static Installed current;
    return current;
}

} // namespace

bool use(const QString& languageCode)
{
    Installed& current = installed();
    if (current.translator && current.language == languageCode)
        return true;
    if (current.translator) {
        QCoreApplication::removeTranslator(current.translator);
        delete current.translator;
        current = Installed{};
    }
    if (languageCode.isEmpty() || languageCode == QLatin1String("en"))
        return true;
    // Qt's Arabic texts would turn the whole application right to left; the
    // app sets each window's direction itself, so the default stays put.
    if (qGuiApp)
        QGuiApplication::setLayoutDirection(QGuiApplication::layoutDirection());
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + languageCode, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    current.translator = translator.release();
    current.language = languageCode;
    return true;
}

} // namespace qttranslations
