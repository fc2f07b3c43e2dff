#pragma once
// The help page: four frequent questions, each an expandable panel with its
// answer. Every panel starts closed and opens on its own, so several can be
// open at once. The questions are Arabic only; the answer about the profile
// picture carries localized texts and three pictures.

#include "UI/Design/PageFrame.h"

#include <QList>

class Help : public PageFrame {
    Q_OBJECT
public:
    static constexpr int kPanelCount = 4;

    explicit Help(QWidget* parent = nullptr);

    // Whether each panel is open, in the page's order.
    const QList<bool>& panelStates() const { return m_open; }
    bool isPanelOpen(int index) const { return m_open.value(index); }
    // Flips one panel; the others keep their state.
    void togglePanel(int index);

signals:
    void panelToggled(int index, bool open);

private:
    // One expandable panel: the question as its header, the answer as its
    // body, open while the state list's entry of index is set.
    QWidget* buildExpansionPanel(int index, const QString& question, QWidget* answer);
    // A card holding a heavy title, a rule, the subtitle, a rule and then the
    // content, aligned to the end side.
    QWidget* buildHelpCard(const QString& title, const QString& subtitle, QWidget* content);
    // An asset picture with round corners, inset and slightly faded.
    QWidget* buildClipRRect(const QString& assetPath);
    // The answer about changing the profile picture.
    QWidget* buildHelpChangeImage();

    QWidget* textAnswer(const QString& text);

    QList<bool> m_open;
    QList<QWidget*> m_panels;
};
