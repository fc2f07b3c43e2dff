#pragma once
// The strip under a list while a further page loads: 65 high, the loading
// dots animation in its middle.

#include <QWidget>

class LoadingStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 65;
    explicit LoadingStrip(QWidget* parent = nullptr);
};
