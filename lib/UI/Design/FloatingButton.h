#pragma once
// The round floating action button of a list page: an icon on the theme's
// primary container, a soft shadow below, a focus ring for the keyboard.

#include <QAbstractButton>

class FloatingButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString iconName READ iconName WRITE setIconName)
public:
    static constexpr int kSize = 56;

    explicit FloatingButton(const QString& iconName = {}, QWidget* parent = nullptr);

    QString iconName() const { return m_iconName; }
    void setIconName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
};
