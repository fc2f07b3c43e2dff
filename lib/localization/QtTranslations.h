#pragma once
// Qt's own texts (file dialogs, standard buttons, context menus) in the
// interface's language, from the translations Qt installs beside itself.

#include <QString>

namespace qttranslations {

// Installs Qt's translation for languageCode ("ar"), or removes it for a
// language Qt's texts are written in ("en"). True when Qt's texts are now
// in that language.
bool use(const QString& languageCode);

} // namespace qttranslations
