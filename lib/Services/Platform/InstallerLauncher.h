#pragma once
// Starts a downloaded installer. On Windows the installer itself runs as a
// new process (never through a shell), and only when its Authenticode
// signature verifies and names the publisher of the settings
// (installer_trust::mayStart); elsewhere, where a Windows installer cannot
// run, the folder that holds it is shown in the file manager.

#include <QString>

class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // False when nothing could be started. A started installer's exit code
    // is logged when it ends.
    virtual bool launch(const QString& installerPath) = 0;
};

class DesktopInstallerLauncher final : public InstallerLauncher {
public:
    bool launch(const QString& installerPath) override;
};
