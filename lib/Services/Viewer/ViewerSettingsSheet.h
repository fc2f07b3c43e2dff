#pragma once
// The photo viewers' display settings: a sheet rising from the bottom over
// a scrim, with the background colour choices and, in the gallery, the
// page direction choices. A choice closes the sheet; so does a click on the
// scrim or Escape.

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

class ViewerSettingsSheet : public QWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString colourHeading;
        QStringList colours;
        QString showTypeHeading;   // no show-type section when empty
        QStringList showTypes;
        int height = 600;
    };

    // Covers page and shows the sheet at once.
    static ViewerSettingsSheet* open(QWidget* page, const Content& content);

    void close();

signals:
    void colourChosen(int index, const QString& label);
    void showTypeChosen(int index, const QString& label);
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ViewerSettingsSheet(QWidget* page, const Content& content);
    void place();
    void addChoices(QVBoxLayout* column, const QStringList& labels, const QString& objectPrefix, bool colour);

    QWidget* m_panel;
    int m_height;
};
