#pragma once
// Scroll areas of the content pages. Slim scroll bars: a rounded handle in the text colour
// at low opacity on a transparent track, without arrow buttons, following the
// theme when the palette changes.

#include <QString>

class QAbstractScrollArea;
class QScrollArea;
class QWidget;

namespace design {

void useThinScrollBars(QAbstractScrollArea* area);

// A content page's scroll area: no frame, content as wide as the view (no
// sideways scrolling), the page's background showing through, drag
// scrolling and slim bars. setWidget turns filling on for the content; a
// caller whose content must stay see-through turns it off again.
QScrollArea* contentScrollArea(QWidget* parent, const QString& objectName);

} // namespace design
