// The installer's signature rule: the decision over each verifier answer,
// and the real WinVerifyTrust check on files signed with a test certificate
// (made by make-signed-files.sh; the folder is in VELMORA_SIGNED_FILES).

#include "check.h"
#include "process_support.h"

#include "Services/Platform/AuthenticodeVerifier.h"

#include <wincrypt.h>

#include <cstdlib>
#include <map>

namespace {

using installer_trust::SignatureReport;
using installer_trust::SignatureState;

// The signer name mayStart is asked to accept. Both the scripted answers and the really signed
// files are judged against it.
const std::string kPublisher = "Velmora Test Publisher";

// Answers per file name, and remembers what it was asked.
class ScriptedVerifier final : public installer_trust::SignatureVerifier {
public:
    std::map<std::wstring, SignatureReport> answers;
    // Mutable because verify is const in the interface, yet the test has to see which paths it was
    // asked about.
    mutable std::vector<std::wstring> asked;

    // Looks the answer up by file name alone, so the keys of answers carry no folder, while asked
    // keeps the whole path. A name without an answer gives a default SignatureReport, which has to
    // lead to a refusal as well.
    SignatureReport verify(const std::filesystem::path& file) const override
    {
        asked.push_back(file.wstring());
        const auto found = answers.find(file.filename().wstring());
        return found == answers.end() ? SignatureReport{} : found->second;
    }
};

// Runs mayStart over scripted answers, so no real file or certificate is needed. Only a Verified
// state with exactly the expected signer may start: "Velmora Test" fails as a mere prefix and
// "velmora test publisher" fails on case. With no publisher set, a verified file with an empty
// signer is refused too, although the two texts are equal.
void decisionTable()
{
    struct Row {
        const wchar_t* file;
        SignatureReport report;
        std::string publisher;
        bool starts;
    };
    const Row rows[] = {
        {L"unsigned.exe", {SignatureState::Unsigned, ""}, kPublisher, false},
        {L"altered.exe", {SignatureState::Tampered, ""}, kPublisher, false},
        {L"untrusted.exe", {SignatureState::Untrusted, ""}, kPublisher, false},
        {L"unreadable.exe", {SignatureState::Unreadable, ""}, kPublisher, false},
        {L"other.exe", {SignatureState::Verified, "Someone Else"}, kPublisher, false},
        {L"prefix.exe", {SignatureState::Verified, "Velmora Test"}, kPublisher, false},
        {L"case.exe", {SignatureState::Verified, "velmora test publisher"}, kPublisher, false},
        {L"nosetting.exe", {SignatureState::Verified, ""}, "", false},
        {L"valid.exe", {SignatureState::Verified, kPublisher}, kPublisher, true},
    };
    ScriptedVerifier verifier;
    for (const Row& row : rows)
        verifier.answers[row.file] = row.report;
    for (const Row& row : rows) {
        const std::filesystem::path path = std::filesystem::path(L"C:\\update") / row.file;
        // Emptied for each row, so that the size check below counts this row's questions only:
        // mayStart must ask exactly once, and with the full path.
        verifier.asked.clear();
        const bool starts = installer_trust::mayStart(verifier, path, row.publisher);
        if (starts != row.starts) {
            std::string name(row.file, row.file + wcslen(row.file));
            check::fail(__FILE__, __LINE__, name + (starts ? " would start" : " would not start"));
        }
        CHECK(verifier.asked.size() == 1 && verifier.asked.front() == path.wstring());
    }
    // A file the verifier knows nothing about reads as unreadable.
    CHECK(!installer_trust::mayStart(verifier, L"C:\\update\\missing.exe", kPublisher));
}

// Builds the path of a test file from a folder given without a drive letter: "/tmp/signed" and
// "root.cer" become "Z:/tmp/signed/root.cer". An unset variable leaves just "Z:/root.cer", which
// is why the tests check the variable first.
std::wstring signedFile(const wchar_t* name)
{
    const char* folder = std::getenv("VELMORA_SIGNED_FILES");
    std::wstring path = L"Z:";
    // Each byte is widened by itself, so the folder's name has to be ASCII. The cast to unsigned
    // char keeps a byte above 127 from being sign-extended.
    for (const char* c = folder ? folder : ""; *c; ++c)
        path.push_back(wchar_t(static_cast<unsigned char>(*c)));
    return path + L"/" + name;
}

// A file that can't be opened gives the same empty string as an empty file, so callers check for
// emptiness.
std::string readAll(const std::wstring& path)
{
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, n);
        fclose(file);
    }
    return bytes;
}

// Adds the test root to the machine's root store for its lifetime. The
// store is written when it is closed, so it is opened for each change.
class TrustedTestRoot {
public:
    // Trust lasts from here to the destructor. Replacing an existing entry lets the test run again
    // when the same root is still in the store from a run that ended early.
    TrustedTestRoot()
    {
        const std::string der = readAll(signedFile(L"root.cer"));
        CHECK(!der.empty());
        m_root = CertCreateCertificateContext(X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                              DWORD(der.size()));
        CHECK(m_root != nullptr);
        HCERTSTORE store = openRoot();
        if (store && m_root)
            CHECK(CertAddCertificateContextToStore(store, m_root, CERT_STORE_ADD_REPLACE_EXISTING, nullptr));
        if (store)
            CertCloseStore(store, 0);
    }
    ~TrustedTestRoot()
    {
        if (!m_root)
            return;
        if (HCERTSTORE store = openRoot()) {
            // Deleting needs the context that belongs to the store. m_root was created on its own
            // and the store holds a copy, so the copy is looked up first and m_root is freed
            // separately below.
            PCCERT_CONTEXT found =
                CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, m_root, nullptr);
            if (found)
                CertDeleteCertificateFromStore(found);  // frees found too
            CertCloseStore(store, 0);
        }
        CertFreeCertificateContext(m_root);
    }

private:
    // Opens the machine's registry store itself, for reading and writing. Changing it normally
    // takes administrator rights; without them the checks here or in the constructor fail.
    static HCERTSTORE openRoot()
    {
        HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
        CHECK(store != nullptr);
        return store;
    }

    PCCERT_CONTEXT m_root = nullptr;
};

// The system's chain engine keeps the root store it first read for the
// process's lifetime, so the check without the test root runs in a process
// of its own.
constexpr wchar_t kUntrustedChild[] = L"VELMORA_AUTHENTICODE_UNTRUSTED";

// The whole run of the child process that untrustedRootRefused starts. The exit code is its only
// result for the parent: 0 when the properly signed file was refused, 1 when any check failed.
int verifyWithoutRoot()
{
    const SignatureReport report = AuthenticodeVerifier().verify(signedFile(L"signed.exe"));
    if (report.state == SignatureState::Verified)
        check::fail(__FILE__, __LINE__, "verified without the root, signer " + report.signer);
    CHECK(!installer_trust::mayStart(report, kPublisher));
    return check::failures() == 0 ? 0 : 1;
}

void untrustedRootRefused()
{
    CHECK(std::getenv("VELMORA_SIGNED_FILES") != nullptr);
    const std::wstring self = process_support::modulePath();
    // A child gets a copy of the environment when it is created, so the variable is set just
    // around the start. In the child it makes wmain call verifyWithoutRoot instead of the tests,
    // which also keeps the child from starting another one.
    SetEnvironmentVariableW(kUntrustedChild, L"1");
    auto child = process_support::start(self, L"\"" + self + L"\"");
    SetEnvironmentVariableW(kUntrustedChild, nullptr);
    // A child that could not start or ran out of time gives -1, so it fails here as well.
    CHECK_EQ(process_support::finish(child), 0L);
}

void realVerifier()
{
    CHECK(std::getenv("VELMORA_SIGNED_FILES") != nullptr);
    const AuthenticodeVerifier verifier;
    // Must stand before the first verify call, because this process reads the root store once. The
    // earlier tests keep to that: one uses scripted answers, the other verifies in its child.
    const TrustedTestRoot root;
    struct Row {
        const wchar_t* file;
        bool verified;
        const char* signer;
        bool starts;
    };
    // Verified and allowed to start are separate columns: other.exe has a valid signature, but
    // from a signer who is not the expected publisher.
    const Row rows[] = {
        {L"unsigned.exe", false, "", false},
        {L"signed.exe", true, "Velmora Test Publisher", true},
        {L"other.exe", true, "Someone Else", false},
        {L"altered.exe", false, "", false},
        {L"missing.exe", false, "", false},
    };
    for (const Row& row : rows) {
        const SignatureReport report = verifier.verify(signedFile(row.file));
        const std::string name(row.file, row.file + wcslen(row.file));
        if ((report.state == SignatureState::Verified) != row.verified)
            check::fail(__FILE__, __LINE__, name + ": state " + std::to_string(int(report.state)));
        if (report.signer != row.signer)
            check::fail(__FILE__, __LINE__, name + ": signer " + check::show(report.signer));
        if (installer_trust::mayStart(report, kPublisher) != row.starts)
            check::fail(__FILE__, __LINE__, name + ": wrong decision");
    }
    // The loop only tells Verified from the rest; this pins down which of the other states an
    // unsigned file gets.
    CHECK(verifier.verify(signedFile(L"unsigned.exe")).state == SignatureState::Unsigned);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (_wgetenv(kUntrustedChild))
        return verifyWithoutRoot();
    return check::run(
        {{"decisionTable", decisionTable}, {"untrustedRootRefused", untrustedRootRefused}, {"realVerifier", realVerifier}},
        argc, argv);
}
