/*
 * Maps screen names to factories and carries JSON rows in the argument maps those factories
 * receive. rowValue packs a row into a QVariant; row and sharedRow unpack it, as a copy or as a
 * shared pointer. make() finds the factory by name, runs it and tags the widget it returns.
 */
#include "UI/ScreenRegistry.h"

#include <QHash>
#include <QWidget>

namespace screens {

namespace {

QHash<QString, Factory>& screenFactories()
{
    static QHash<QString, Factory> factories;
    return factories;
}

} // namespace

QVariant rowValue(Json row)
{
    return QVariant::fromValue(std::move(row));
}

QVariant rowValue(std::shared_ptr<const Json> row)
{
    return QVariant::fromValue(SharedJson(std::move(row)));
}

std::shared_ptr<const Json> sharedRow(const QVariantMap& arguments, const QString& key)
{
    const QVariant value = arguments.value(key);
    // A shared row is handed on without copying; other forms go through row(), which copies or
    // parses the value. Null means absent or not a row.
    if (value.metaType() == QMetaType::fromType<SharedJson>()) {
        SharedJson shared = value.value<SharedJson>();
        return shared && json::isRow(*shared) ? shared : nullptr;
    }
    std::optional<Json> found = row(arguments, key);
    return found ? std::make_shared<const Json>(std::move(*found)) : nullptr;
}

std::optional<Json> row(const QVariantMap& arguments, const QString& key)
{
    const QVariant value = arguments.value(key);
    std::optional<Json> found;
    if (value.metaType() == QMetaType::fromType<SharedJson>()) {
        if (const SharedJson shared = value.value<SharedJson>())
            found = *shared;
    } else if (value.metaType() == QMetaType::fromType<Json>())
        found = value.value<Json>();
    else if (value.metaType() == QMetaType::fromType<QString>())
        found = json::parse(value.toString());
    // One check for all three forms, so unparsable text, a missing key and JSON that is not a row
    // give none.
    if (!found || !json::isRow(*found))
        return std::nullopt;
    return found;
}

void registerScreen(const QString& name, Factory factory)
{
    // An empty factory removes the name, so make() does not meet a function it cannot call.
    if (!factory) {
        unregisterScreen(name);
        return;
    }
    screenFactories().insert(name, std::move(factory));
}

void unregisterScreen(const QString& name)
{
    screenFactories().remove(name);
}

bool has(const QString& name)
{
    return screenFactories().contains(name);
}

QStringList names()
{
    QStringList all = screenFactories().keys();
    // Hash order is arbitrary; sorting gives a stable list.
    all.sort();
    return all;
}

QWidget* make(const QString& name, const QVariantMap& arguments)
{
    const auto it = screenFactories().constFind(name);
    if (it == screenFactories().constEnd())
        return nullptr;
    // A copy: the factory may register or unregister screens while it builds.
    const Factory factory = *it;
    QWidget* screen = factory(arguments);
    // Where the screen came from, so that it can be made again (in a new
    // interface language).
    if (screen) {
        screen->setProperty(kNameProperty, name);
        screen->setProperty(kArgumentsProperty, arguments);
    }
    return screen;
}

} // namespace screens
