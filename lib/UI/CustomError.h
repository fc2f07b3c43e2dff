#pragma once
// The error screen that takes the place of a page whose build failed, once
// the root app has been built: where the failure arose, an animation, and a
// button that brings the user back to the home page with every other page
// gone.

#include "UI/Navigator.h"

#include <QWidget>

class CustomError : public QWidget {
    Q_OBJECT
public:
    explicit CustomError(FailureDetails details, QWidget* parent = nullptr);

    const FailureDetails& details() const { return m_details; }

    // Makes this screen the display of every page that fails from now on.
    static void install();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void restart();

    FailureDetails m_details;
    QWidget* m_box = nullptr;
};
