// The program file's resources as a resource-compiler script: the icon images
// and their group as raw resources with numeric types, and the version block.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace assets {

namespace resource {
inline constexpr int kTypeIcon = 3;        // one icon image
inline constexpr int kTypeIconGroup = 14;  // the list of an icon's images
inline constexpr int kIconGroupId = 1;
inline constexpr int kVersionId = 1;
}  // namespace resource

// Major, minor, patch and tweak, as the build's project version gives them.
using VersionNumbers = std::array<unsigned, 4>;

// "1", "1.2", "1.2.3" or "1.2.3.4" (missing parts are 0, each part below 65536); nullopt otherwise.
std::optional<VersionNumbers> ParseVersion(std::string_view text);

// The version as the string table shows it: major, a dot and the minor number
// in two digits ("1.00"). Throws when the minor number has more than two digits.
std::string VersionText(const VersionNumbers& version);

struct ProgramIdentity {
    VersionNumbers version;
    std::string productName;  // shown as the product's name
    std::string programName;  // the program file's name without ".exe"
};

struct RawResource {
    int type;
    int id;
    std::string file;  // file name, relative to the script's folder
};

// LANGUAGE 0, 0 (neutral) for the raw resources, then the version block in
// English (United States) with one string table "040904B0". Throws when a text
// holds a character that would need escaping in the script.
std::string ResourceScript(std::span<const RawResource> raw, const ProgramIdentity& identity);

}  // namespace assets
