#pragma once
// The link-check page: four buttons, each captioned with a page address of
// the school's web site (without the scheme), that open it in the browser.
// The settings page opens it on a long press of its footer.

#include <QStringList>
#include <QWidget>

class test : public QWidget {
    Q_OBJECT
public:
    explicit test(QWidget* parent = nullptr);

    // The paths under the API address, in order.
    static QStringList paths();
    // A button's caption: the address without its scheme.
    static QString caption(const QString& address);
};
