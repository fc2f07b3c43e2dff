#pragma once
// Adds one line to the home news ticker. The screen stays open with its text
// after the line is saved; the ticker list reloads when it is left.

#include "Admin/Website/NewsPanelForm.h"

class NewsPanel_Add : public NewsPanelForm {
    Q_OBJECT
public:
    explicit NewsPanel_Add(QWidget* parent = nullptr);

    // Sends the line (after the blank check) with the season's code.
    void AddClass_Code(const QString& text);

protected:
    void submit() override { AddClass_Code(text()); }
};
