#pragma once
// Checks a file's Authenticode signature with WinVerifyTrust: the whole
// chain, without any user interface. Windows only; plain Win32 without Qt.

#include "Services/Platform/InstallerTrust.h"

class AuthenticodeVerifier final : public installer_trust::SignatureVerifier {
public:
    installer_trust::SignatureReport verify(const std::filesystem::path& file) const override;
};
