#pragma once
// Whether a downloaded installer may start: only when its Authenticode
// signature verifies and names the expected publisher. Plain C++, so the
// rule is the same wherever a verifier can run.

#include <filesystem>
#include <string>

namespace installer_trust {

enum class SignatureState {
    Verified,    // the signature and its whole chain check out
    Unsigned,    // no signature at all
    Tampered,    // the file changed after it was signed
    Untrusted,   // the chain ends at an untrusted root, or a certificate is bad
    Unreadable,  // the check itself could not be made
};

struct SignatureReport {
    SignatureState state = SignatureState::Unreadable;
    std::string signer;  // the signing certificate's name, UTF-8; empty unless verified
};

class SignatureVerifier {
public:
    virtual ~SignatureVerifier() = default;
    virtual SignatureReport verify(const std::filesystem::path& file) const = 0;
};

// A signature that cannot be checked counts as failed; an empty publisher
// setting accepts nobody.
inline bool mayStart(const SignatureReport& report, const std::string& publisher)
{
    return report.state == SignatureState::Verified && !publisher.empty() && report.signer == publisher;
}

inline bool mayStart(const SignatureVerifier& verifier, const std::filesystem::path& installer,
                     const std::string& publisher)
{
    return mayStart(verifier.verify(installer), publisher);
}

} // namespace installer_trust
