#pragma once
// The administrators' and owner's units tab of the student-area hub: the
// documents of every class, starting on the schedules; anybody else reads
// the sign-in prompt and nothing is loaded.

#include <QWidget>

class UnitsPane;

class Unit_Admin : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStartTab = 3;

    // The hub passes false; the screen is the same either way.
    explicit Unit_Admin(bool flag, QWidget* parent = nullptr);

    UnitsPane* pane() const { return m_pane; }
    static bool allowed();

private:
    UnitsPane* m_pane = nullptr;
};
