// Writes the arguments it receives to $VELMORA_PROBE_OUT as JSON, checks that
// it sits in a visible window, then closes that window.

#include <corvel/app_entry.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) int corvel_main(corvel::EngineContext* context)
{
    QJsonObject record;
    record.insert(QStringLiteral("arguments"), QJsonArray::fromStringList(context->arguments()));
    record.insert(QStringLiteral("windowTitle"), context->window()->windowTitle());
    record.insert(QStringLiteral("windowVisible"), context->window()->isVisible());
    record.insert(QStringLiteral("plugins"), QJsonArray::fromStringList(context->registeredPlugins()));
    QFile out(qEnvironmentVariable("VELMORA_PROBE_OUT"));
    if (!out.open(QIODevice::WriteOnly))
        return 3;
    out.write(QJsonDocument(record).toJson());
    out.close();

    context->setRootWidget(new QLabel(QStringLiteral("probe")));
    QWidget* window = context->window();
    QTimer::singleShot(50, window, [window] { window->close(); });
    return qEnvironmentVariableIsSet("VELMORA_PROBE_FAIL") ? 2 : 0;
}
