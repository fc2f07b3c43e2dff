#pragma once
// Slim scroll bars for the content pages: a rounded handle in the text colour
// at low opacity on a transparent track, without arrow buttons, following the
// theme when the palette changes.

class QAbstractScrollArea;

namespace design {

void useThinScrollBars(QAbstractScrollArea* area);

} // namespace design
