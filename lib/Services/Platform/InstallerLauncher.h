#pragma once
// Starts a downloaded installer. On Windows the installer itself runs as a
// new process (never through a shell); elsewhere, where a Windows installer
// cannot run, the folder that holds it is shown in the file manager.

#include <QString>

#include <functional>
#include <optional>

class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // False when nothing could be started. exited, when given, runs when a
    // started process ends, with its exit code (none when it crashed).
    virtual bool launch(const QString& installerPath, std::function<void(std::optional<int> exitCode)> exited = {}) = 0;
};

class DesktopInstallerLauncher final : public InstallerLauncher {
public:
    bool launch(const QString& installerPath, std::function<void(std::optional<int> exitCode)> exited = {}) override;
};
