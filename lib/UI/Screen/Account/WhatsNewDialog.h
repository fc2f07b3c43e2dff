#pragma once
// "What's new in the app?!": the release notes in a scrolling body, the
// application's version and build, and a close button.

#include "Widget/OverlayDialog.h"

class QLabel;

class WhatsNewDialog : public OverlayDialog {
    Q_OBJECT
public:
    explicit WhatsNewDialog(QWidget* context);

    static constexpr int kBodyHeight = 290;

    // appVersionLabel + appVersion + "(+" + appBuildNumber + ")", no blanks added.
    static QString versionLine(const QString& label, const QString& version, const QString& build);
    QLabel* versionLabel() const { return m_version; }

private:
    QLabel* m_version;
};
