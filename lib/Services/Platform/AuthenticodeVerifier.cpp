/*
 * Runs WinVerifyTrust on one file and turns its status into a SignatureState, plus the signer's
 * name when the signature holds. verify makes two calls with the same WINTRUST_DATA: the first
 * checks the file and leaves provider state behind, the second releases it. In between, a Verified
 * result is confirmed against the chain's own error status and the signer's name is read, as both
 * come from that state. The helpers take just the state handle and keep nothing themselves.
 */
#include "Services/Platform/AuthenticodeVerifier.h"

#include <windows.h>

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace authenticode_verifier {

using installer_trust::SignatureState;

// A status not listed counts as Unreadable, so an unknown failure cannot pass for Verified.
SignatureState stateOf(LONG status)
{
    // The cast gives the status the type of the TRUST_E, CERT_E and CRYPT_E constants, which are
    // negative HRESULT values.
    switch (static_cast<HRESULT>(status)) {
    case ERROR_SUCCESS:
        return SignatureState::Verified;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
        return SignatureState::Unsigned;
    case TRUST_E_BAD_DIGEST:
    case CRYPT_E_HASH_VALUE:
        return SignatureState::Tampered;
    case CERT_E_UNTRUSTEDROOT:
    case CERT_E_UNTRUSTEDTESTROOT:
    case CERT_E_CHAINING:
    case CERT_E_EXPIRED:
    case CERT_E_REVOKED:
    case CERT_E_WRONG_USAGE:
    case TRUST_E_EXPLICIT_DISTRUST:
    case TRUST_E_CERT_SIGNATURE:
        return SignatureState::Untrusted;
    default:
        return SignatureState::Unreadable;
    }
}

std::string utf8(const wchar_t* text)
{
    // With -1 as the length the size counts the terminator: "Ab" gives 3, an empty text 1. An
    // unpaired surrogate makes the call fail with 0, so the result is empty instead of holding
    // replacement characters.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out.data(), size, nullptr, nullptr) == 0)
        return {};
    // Drops the terminator the conversion wrote, so size() is the text's own length.
    out.resize(static_cast<size_t>(size) - 1);
    return out;
}

// The returned pointer belongs to the provider state: use it before the WTD_STATEACTION_CLOSE call
// in verify.
CRYPT_PROVIDER_SGNR* firstSigner(HANDLE stateData)
{
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    return provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
}

// Some trust providers (wine's, for one) let a chain pass that ends at an
// untrusted root; the chain's own status is read again so that cannot happen.
bool chainTrusted(HANDLE stateData)
{
    CRYPT_PROVIDER_SGNR* signer = firstSigner(stateData);
    return signer && signer->pChainContext && signer->pChainContext->TrustStatus.dwErrorStatus == CERT_TRUST_NO_ERROR;
}

// The signer's certificate name from the verified state.
std::string signerName(HANDLE stateData)
{
    CRYPT_PROVIDER_SGNR* signer = firstSigner(stateData);
    if (!signer)
        return {};
    CRYPT_PROVIDER_CERT* certificate = WTHelperGetProvCertFromChain(signer, 0);
    if (!certificate || !certificate->pCert)
        return {};
    const DWORD length =
        CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, nullptr, 0);
    if (length <= 1)
        return {};
    // length includes the terminator, so the buffer ends in one and c_str() below stops at the
    // name's end.
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), length);
    return utf8(name.c_str());
}

} // namespace authenticode_verifier

installer_trust::SignatureReport AuthenticodeVerifier::verify(const std::filesystem::path& file) const
{
    // fileInfo points into this string, so it has to live until the second WinVerifyTrust call.
    const std::wstring path = file.wstring();
    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof fileInfo;
    fileInfo.pcwszFilePath = path.c_str();

    WINTRUST_DATA trust{};
    trust.cbStruct = sizeof trust;
    trust.dwUIChoice = WTD_UI_NONE;
    // Revocation is checked for every certificate of the chain.
    trust.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &fileInfo;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    trust.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN | WTD_SAFER_FLAG;

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    // An invalid window handle together with WTD_UI_NONE tells the provider that no user is there
    // to ask.
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);

    installer_trust::SignatureReport report;
    report.state = authenticode_verifier::stateOf(status);
    if (report.state == installer_trust::SignatureState::Verified) {
        if (!authenticode_verifier::chainTrusted(trust.hWVTStateData))
            report.state = installer_trust::SignatureState::Untrusted;
        else
            report.signer = authenticode_verifier::signerName(trust.hWVTStateData);
    }

    // The verify action allocated the state behind hWVTStateData; it is released here whatever the
    // result was, and after the last helper has read it.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &trust);
    return report;
}
