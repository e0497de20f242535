#include "resource_script.hpp"

#include <charconv>
#include <stdexcept>

namespace assets {
namespace {

std::string Quoted(std::string_view text) {
    for (const char c : text)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            throw std::invalid_argument("resource text \"" + std::string(text) + "\" needs escaping");
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string Numbers(const VersionNumbers& v) {
    return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," + std::to_string(v[3]);
}

}  // namespace

std::optional<VersionNumbers> ParseVersion(std::string_view text) {
    VersionNumbers numbers{0, 0, 0, 0};
    std::size_t part = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    while (true) {
        if (part == numbers.size() || p == end || *p < '0' || *p > '9') return std::nullopt;
        const auto [next, error] = std::from_chars(p, end, numbers[part]);
        if (error != std::errc{} || numbers[part] > 0xFFFF) return std::nullopt;
        ++part;
        p = next;
        if (p == end) return numbers;
        if (*p++ != '.') return std::nullopt;
    }
}

std::string VersionText(const VersionNumbers& version) {
    if (version[1] > 99) throw std::invalid_argument("minor version " + std::to_string(version[1]) + " has more than two digits");
    return std::to_string(version[0]) + "." + (version[1] < 10 ? "0" : "") + std::to_string(version[1]);
}

std::string ResourceScript(std::span<const RawResource> raw, const ProgramIdentity& identity) {
    const std::string text = VersionText(identity.version);
    std::string rc = "// Written by the asset generator; do not edit.\n\n";
    // Numeric types keep the data as it stands: the compiler's ICON statement would
    // renumber the images, and type names would become string types.
    rc += "LANGUAGE 0, 0\n";
    for (const RawResource& r : raw) rc += std::to_string(r.id) + " " + std::to_string(r.type) + " " + Quoted(r.file) + "\n";

    rc += "\nLANGUAGE 9, 1\n";
    rc += std::to_string(resource::kVersionId) + " VERSIONINFO\n";
    rc += "FILEVERSION " + Numbers(identity.version) + "\n";
    rc += "PRODUCTVERSION " + Numbers(identity.version) + "\n";
    rc += "FILEFLAGSMASK 0\n";
    rc += "FILEFLAGS 0\n";
    rc += "FILEOS 4\n";       // 32-bit Windows
    rc += "FILETYPE 1\n";     // application
    rc += "FILESUBTYPE 0\n";
    rc += "BEGIN\n";
    rc += "  BLOCK \"StringFileInfo\"\n  BEGIN\n";
    rc += "    BLOCK \"040904B0\"\n    BEGIN\n";
    rc += "      VALUE \"ProductName\", " + Quoted(identity.productName) + "\n";
    rc += "      VALUE \"FileVersion\", " + Quoted(text) + "\n";
    rc += "      VALUE \"ProductVersion\", " + Quoted(text) + "\n";
    rc += "      VALUE \"InternalName\", " + Quoted(identity.programName) + "\n";
    rc += "      VALUE \"OriginalFilename\", " + Quoted(identity.programName + ".exe") + "\n";
    rc += "    END\n  END\n";
    rc += "  BLOCK \"VarFileInfo\"\n  BEGIN\n";
    rc += "    VALUE \"Translation\", 0x0409, 1200\n";  // English (United States), UTF-16
    rc += "  END\n";
    rc += "END\n";
    return rc;
}

}  // namespace assets
