#pragma once
// The pages the application's sources push, as the walks over every screen
// find them: each route pushed (SlideRightRoute) is named by the name it is
// given, or else by the class its page is made of, or else by the
// registered screen it makes. A page pushed from a variable made elsewhere
// (a registered screen, a shell page) is found where it is made.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

namespace pushedpages {

// The text from open (just past an opening parenthesis) to its closing one.
inline QString argumentsFrom(const QString& text, qsizetype open)
{
    int depth = 1;
    qsizetype at = open;
    while (at < text.size() && depth > 0) {
        const QChar c = text.at(at++);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
    }
    return text.mid(open, at - open - 1);
}

// The name of the page one route pushes; empty when its page is a variable.
inline QString nameOf(const QString& arguments, const QString& after)
{
    static const QRegularExpression given(QString::fromLatin1(R"re(,\s*QStringLiteral\("(\w+)"\)\s*$)re"));
    static const QRegularExpression setLater(QString::fromLatin1(R"re(^[^;]*;\s*\w+\.name\s*=\s*QStringLiteral\("(\w+)"\))re"));
    static const QRegularExpression made(QString::fromLatin1(R"re(\bnew\s+([A-Za-z_]\w*)\s*[({])re"));
    static const QRegularExpression registered(QString::fromLatin1(R"re(screens::make\(\s*QStringLiteral\("(\w+)"\))re"));
    for (const auto& [pattern, text] : {std::pair{&given, arguments}, std::pair{&setLater, after},
                                        std::pair{&made, arguments}, std::pair{&registered, arguments}}) {
        const QRegularExpressionMatch match = pattern->match(text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// Runs read on every source file under root, with its path from the
// source tree's root and its text.
inline void forEachSource(const QString& root, const std::function<void(const QString&, const QString&)>& read)
{
    QDirIterator files(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            read(QDir(QStringLiteral(VELMORA_SOURCE_DIR)).relativeFilePath(path), QString::fromUtf8(file.readAll()));
    }
}

// Every page name pushed in the sources under root (lib/), with a file that
// pushes it.
inline QMap<QString, QString> pushedPages(const QString& root = QStringLiteral(VELMORA_SOURCE_DIR "/lib"))
{
    static const QRegularExpression route(QString::fromLatin1(R"re(\bSlideRightRoute(?:::madeAgainBy|\s+\w+)?\()re"));
    QMap<QString, QString> pages;
    forEachSource(root, [&pages](const QString& path, const QString& text) {
        // The route's own definitions.
        if (path.endsWith(QLatin1String("/UI/SlideRightRoute.cpp")))
            return;
        QRegularExpressionMatchIterator found = route.globalMatch(text);
        while (found.hasNext()) {
            const QRegularExpressionMatch match = found.next();
            const QString arguments = argumentsFrom(text, match.capturedEnd());
            const qsizetype end = match.capturedEnd() + arguments.size() + 1;
            const QString name = nameOf(arguments, text.mid(end, 200));
            if (!name.isEmpty() && !pages.contains(name))
                pages.insert(name, path);
        }
    });
    return pages;
}

// The pages made by builders handed to the navigator through a call that
// pushes what a builder makes (Navigator::pushMade, admin_cards::pushPage, a
// list's own push): every page class a builder handed to such a call makes,
// or the registered screen it makes, with a file that pushes it.
inline QMap<QString, QString> builtPages(const QString& root = QStringLiteral(VELMORA_SOURCE_DIR "/lib"))
{
    static const QRegularExpression call(QString::fromLatin1(R"re(\b(?:pushMade|pushPage|push)\(\s*(?:\w+\s*,\s*)?\[)re"));
    static const QRegularExpression made(QString::fromLatin1(R"re(\bnew\s+([A-Z]\w*)\s*[({;])re"));
    static const QRegularExpression registered(QString::fromLatin1(R"re(screens::make\(\s*QStringLiteral\("(\w+)"\))re"));
    QMap<QString, QString> pages;
    forEachSource(root, [&pages](const QString& path, const QString& text) {
        QRegularExpressionMatchIterator found = call.globalMatch(text);
        while (found.hasNext()) {
            const QRegularExpressionMatch match = found.next();
            // From the builder's capture to the call's closing parenthesis.
            const QString arguments = argumentsFrom(text, match.capturedEnd() - 1);
            for (const QRegularExpression* pattern : {&made, &registered}) {
                QRegularExpressionMatchIterator names = pattern->globalMatch(arguments);
                while (names.hasNext()) {
                    const QString name = names.next().captured(1);
                    if (!pages.contains(name))
                        pages.insert(name, path);
                }
            }
        }
    });
    return pages;
}

} // namespace pushedpages
