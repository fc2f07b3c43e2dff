// The resources built into velmora.exe, read back the way the shell reads
// them: version block, icon group and manifest.

#include "check.h"
#include "process_support.h"

#include <cstring>

namespace {

std::wstring hostPath()
{
    return process_support::besideThisProgram(L"velmora.exe");
}

// For comparing and printing: a character outside ASCII becomes '?', so it shows up as a mismatch
// instead of being lost. A null pointer gives an empty string.
std::string narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 128 ? char(*text) : '?');
    return out;
}

void versionBlock()
{
    const std::wstring path = hostPath();
    // The API asks for this handle but only sets it to zero.
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &unused);
    CHECK(size > 0);
    if (size == 0)
        return;
    std::vector<char> block(size);
    CHECK(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

    struct Row {
        const wchar_t* key;
        const char* expected;
    };
    const Row rows[] = {
        {L"FileDescription", "velmora"}, {L"InternalName", "velmora"},   {L"ProductName", "velmora"},
        {L"OriginalFilename", "velmora.exe"}, {L"FileVersion", "1.0.37+65"}, {L"ProductVersion", "1.0.37+65"},
    };
    for (const Row& row : rows) {
        // The string table is named by language and code page in hex: 0409 is US English, 04e4 is
        // code page 1252. Strings stored under another table would read as missing.
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904e4\\") + row.key;
        void* value = nullptr;
        UINT length = 0;
        // The value found points into block, so block has to stay alive and unchanged while it is
        // read.
        const bool found = VerQueryValueW(block.data(), query.c_str(), &value, &length) && length > 0;
        const std::string got = found ? narrow(static_cast<const wchar_t*>(value)) : std::string("(missing)");
        if (got != row.expected)
            check::fail(__FILE__, __LINE__, narrow(row.key) + ": got " + check::show(got));
    }

    void* fixed = nullptr;
    UINT length = 0;
    // The query "\\" returns the fixed part of the block, which holds the version as numbers,
    // apart from the strings checked above.
    CHECK(VerQueryValueW(block.data(), L"\\", &fixed, &length) && length >= sizeof(VS_FIXEDFILEINFO));
    if (fixed) {
        const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
        CHECK_EQ(info->dwFileVersionMS, DWORD((1u << 16) | 0u));
        // Each DWORD holds two parts of 16 bits. For 1.0.37+65 the high one is 0x00010000 and the
        // low one 0x00250041, that is 37 and 65. A new version has to be changed here and in the
        // strings above.
        CHECK_EQ(info->dwFileVersionLS, DWORD((37u << 16) | 65u));
        CHECK_EQ(info->dwProductVersionMS, info->dwFileVersionMS);
        CHECK_EQ(info->dwProductVersionLS, info->dwFileVersionLS);
        CHECK_EQ(info->dwFileType, DWORD(VFT_APP));
    }
}

// Maps the program as data, so none of its code runs and its resources can still be found. It owns
// the module handle and frees it once, so it must not be copied.
struct Image {
    HMODULE module = nullptr;
    explicit Image(const std::wstring& path)
        : module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE))
    {
    }
    ~Image()
    {
        if (module)
            FreeLibrary(module);
    }
    // The bytes of a resource; empty when there is none.
    std::string resource(const wchar_t* type, WORD id) const
    {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
        if (!found)
            return {};
        HGLOBAL loaded = LoadResource(module, found);
        // The pointer is valid only while the module is loaded. The bytes are copied into the
        // string, so the result may outlive the Image.
        const auto* bytes = static_cast<const char*>(LockResource(loaded));
        return bytes ? std::string(bytes, SizeofResource(module, found)) : std::string();
    }
};

#pragma pack(push, 2)
// The structs follow the stored layout of an icon group: this header of 6 bytes, then one entry
// after another.
struct IconGroupHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
// Takes 14 bytes when packed to 2. With default alignment the DWORD would pad it to 16, and every
// entry after the first would be read from the wrong place.
struct IconGroupEntry {
    BYTE width;
    BYTE height;
    BYTE colors;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

void iconGroup101()
{
    Image image(hostPath());
    CHECK(image.module != nullptr);
    const std::string group = image.resource(MAKEINTRESOURCEW(14), 101); // RT_GROUP_ICON
    CHECK(group.size() >= sizeof(IconGroupHeader));
    // The header is copied out next, so a group shorter than 6 bytes has to stop the test here.
    if (group.size() < sizeof(IconGroupHeader))
        return;
    IconGroupHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    CHECK_EQ(header.type, WORD(1));
    CHECK(header.count >= 1);
    CHECK(group.size() >= sizeof header + header.count * sizeof(IconGroupEntry));
    bool large = false;
    // The size is tested again for each entry, so a count larger than the data can't lead to
    // reading past its end. With 34 bytes, for example, two entries fit: 6 + 2 * 14.
    for (WORD i = 0; i < header.count && group.size() >= sizeof header + (i + 1u) * sizeof(IconGroupEntry); ++i) {
        IconGroupEntry entry;
        // Copied instead of cast, because the bytes in the string need not be aligned for the
        // struct.
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        // Every image of the group is present as an icon resource.
        CHECK(!image.resource(MAKEINTRESOURCEW(3), entry.id).empty()); // RT_ICON
        // The width is a single byte, which ends at 255. One entry of that size is enough for the
        // check after the loop.
        large = large || entry.width == 0;  // 0 stands for 256 pixels
    }
    CHECK(large);
    // The shell and the window class load it by that id.
    HICON icon = static_cast<HICON>(LoadImageW(image.module, MAKEINTRESOURCEW(101), IMAGE_ICON, 32, 32, 0));
    CHECK(icon != nullptr);
    if (icon)
        DestroyIcon(icon);
}

// Searches the manifest as plain text and does not parse it. Quotes, spacing and the closing tag
// therefore have to match to the letter: level='asInvoker' would be reported as lacking.
void manifest()
{
    Image image(hostPath());
    const std::string text = image.resource(MAKEINTRESOURCEW(24), 1); // RT_MANIFEST, for the process
    CHECK(!text.empty());
    const char* const wanted[] = {
        "level=\"asInvoker\"",
        "uiAccess=\"false\"",
        ">PerMonitorV2</dpiAwareness>",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", // Windows 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", // Windows 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", // Windows 10
    };
    for (const char* piece : wanted)
        if (text.find(piece) == std::string::npos)
            check::fail(__FILE__, __LINE__, std::string("the manifest lacks ") + piece);
    // The list above would still pass if a second level stood beside asInvoker, so the elevated
    // one is ruled out by itself.
    CHECK(text.find("requireAdministrator") == std::string::npos);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return check::run({{"versionBlock", versionBlock}, {"iconGroup101", iconGroup101}, {"manifest", manifest}}, argc,
                      argv);
}
