#pragma once
// The base of the providers that hold no row list: a QObject whose listeners
// rebuild on changed() and whose messages go to the user through whoever
// listens to messageRequested (the screen or the provider list's sink).

#include <QObject>
#include <QString>

class ChangeNotifier : public QObject {
    Q_OBJECT
public:
    explicit ChangeNotifier(QObject* parent = nullptr) : QObject(parent) {}

    void notifyListeners() { emit changed(); }

signals:
    void changed();
    void messageRequested(const QString& text);
};
