#include "main.h"

#include <corvel/app_entry.h>

#include <QLabel>

namespace velmora {

int main(corvel::EngineContext& context)
{
    context.setRootWidget(new QLabel(QStringLiteral("velmora")));
    return 0;
}

} // namespace velmora
