/*
 * Hands its parent to ChangeNotifier and adds no behaviour itself.
 */
#include "Providers/Library/Note_Provider.h"

Note_Provider::Note_Provider(QObject* parent) : ChangeNotifier(parent) {}
