#pragma once
// A red circular badge with a count; hidden when the count is 0.

#include <QWidget>

class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(QWidget* parent = nullptr);
    int count() const { return m_count; }
    QString text() const;
    void setCount(int count);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
};
