#pragma once
// Which source files a walk reached: the walk notes the classes and object
// names above each widget it worked on, and each source file that makes
// such widgets (found in the code by a pattern) must name one of them (a
// class it declares or defines members of, or an object name it gives),
// unless it is left out with a reason.

#include "SourceLines.h"
#include "TestMain.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace reachedfiles {

// The classes and object names of a widget and the objects above it.
struct Reached {
    QSet<QString> classes;
    QSet<QString> names;

    void note(const QObject* object)
    {
        for (const QObject* at = object; at; at = at->parent()) {
            for (const QMetaObject* meta = at->metaObject(); meta; meta = meta->superClass())
                classes.insert(QString::fromLatin1(meta->className()));
            if (!at->objectName().isEmpty())
                names.insert(at->objectName());
        }
    }
};

// A widget's kind: its class, its name and the names of the two objects
// above it that have one (one card or row of a list stands for the others).
inline QString kindOf(const QObject* widget)
{
    QStringList names{QString::fromLatin1(widget->metaObject()->className()), widget->objectName()};
    for (const QObject* at = widget->parent(); at && names.size() < 4; at = at->parent()) {
        if (!at->objectName().isEmpty())
            names << at->objectName();
    }
    return names.join(QLatin1Char('/'));
}

// The classes a source file and its header declare or define members of,
// and the object names they give.
inline QSet<QString> namesIn(const QString& file)
{
    QSet<QString> names;
    for (const QString& path : {file, QString(file).replace(QLatin1String(".cpp"), QLatin1String(".h"))}) {
        QFile source(QStringLiteral(VELMORA_SOURCE_DIR "/lib/") + path);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(source.readAll());
        // Qt's own classes are everyone's.
        static const QRegularExpression member(
            QString::fromLatin1(R"re(^(?:[\w:<>,\*&]+\s+)*?\b((?!Q[A-Z])[A-Z]\w*)::~?\w+\()re"),
            QRegularExpression::MultilineOption);
        static const QRegularExpression declared(
            QString::fromLatin1(R"re(\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*public)re"));
        static const QRegularExpression named(QString::fromLatin1(R"re(setObjectName\(QStringLiteral\("(\w+)"\)\))re"));
        for (const QRegularExpression* pattern : {&member, &declared, &named}) {
            for (QRegularExpressionMatchIterator it = pattern->globalMatch(text); it.hasNext();)
                names.insert(it.next().captured(1));
        }
    }
    return names;
}

// The lines of the .cpp files that match makes and that reached does not
// name, their files not left out; a file left out that no longer matches
// is named in stale. A walk run as shards looks at what every shard reached,
// in the shard that ends last (the others find nothing missing); a class
// that checks more than one walk notes each under a name of its own.
inline QStringList unreached(const QRegularExpression& makes, const Reached& shardReached,
                             const QHash<QString, QString>& leftOut, QStringList* stale,
                             const QString& notes = QStringLiteral("reached"))
{
    QStringList noted;
    for (const QString& name : shardReached.classes)
        noted << QStringLiteral("class ") + name;
    for (const QString& name : shardReached.names)
        noted << QStringLiteral("name ") + name;
    const std::optional<QStringList> allNoted = testmain::notesOfAllShards(notes, noted);
    Reached reached;
    for (const QString& line : allNoted.value_or(QStringList())) {
        if (line.startsWith(QLatin1String("class ")))
            reached.classes.insert(line.mid(6));
        else if (line.startsWith(QLatin1String("name ")))
            reached.names.insert(line.mid(5));
    }
    QMap<QString, QStringList> made;
    for (const sourcelines::Line& line : sourcelines::matching(makes)) {
        if (line.file.endsWith(QLatin1String(".cpp")))
            made[line.file] << line.where();
    }
    for (auto it = leftOut.cbegin(); it != leftOut.cend(); ++it) {
        if (!made.contains(it.key()))
            *stale << it.key();
    }
    QStringList missing;
    if (!allNoted)
        return missing;
    for (auto it = made.cbegin(); it != made.cend(); ++it) {
        const QSet<QString> names = namesIn(it.key());
        if (!leftOut.contains(it.key()) && !names.intersects(reached.classes) && !names.intersects(reached.names))
            missing << it.value();
    }
    return missing;
}

} // namespace reachedfiles
