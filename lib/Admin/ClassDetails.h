#pragma once
// A class's short details in a dark sheet rising from the foot of the window:
// its name, the date it was added and its number of students. The sheet has
// no controls; a tap beside it or Escape closes it.

#include "Widget/OverlayLayer.h"

class QLabel;

class ClassDetailsSheet : public OverlayLayer {
    Q_OBJECT
public:
    ClassDetailsSheet(QWidget* context, const QString& date, const QString& title, const QString& students);

    void open();
    void dismiss();
    QWidget* panel() const { return m_panel; }

    static QList<ClassDetailsSheet*> openSheets(const QWidget* context);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    QWidget* content() const override;
    void layoutContent() override;
    void dismissRequested() override { dismiss(); }

private:
    QWidget* m_panel = nullptr;
};

// Opens the details sheet over the window around context.
ClassDetailsSheet* ClassDetails(QWidget* context, const QString& date, const QString& title, const QString& students);
