#pragma once
// The page shown where a screen of another area is not plugged in yet: empty,
// with a bar holding a back button and the page's name when it was pushed.

#include <QString>
#include <QWidget>

class EmptyPage : public QWidget {
    Q_OBJECT
public:
    EmptyPage(const QString& pageName, bool withBar, QWidget* parent = nullptr);
    QString pageName() const { return m_pageName; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void pointBack();

    QString m_pageName;
    class QToolButton* m_back = nullptr;
};
