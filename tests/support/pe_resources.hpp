// Reads the resources of a Windows program file (PE32 or PE32+), for checking
// what the build put into it: the resource directory's three levels (type,
// name, language) and each resource's bytes; the tree of a version block; and
// the file's section names and imported libraries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace testing_support {

// A resource type or name: a number, or a string when the directory names it.
struct ResourceName {
    std::optional<std::uint16_t> id;  // absent for a string name
    std::u16string text;              // the string name, empty for a number

    friend bool operator==(const ResourceName&, const ResourceName&) = default;
};

struct PeResource {
    ResourceName type;
    ResourceName name;
    ResourceName language;
    std::uint32_t codePage = 0;
    std::vector<std::uint8_t> data;
};

// The section names in table order, long names ("/n") read from the file's
// string table; whether the file still carries a symbol table; and the
// libraries it imports, as the import directory names them.
struct PeLayout {
    std::vector<std::string> sections;
    bool hasSymbolTable = false;
    std::vector<std::string> imports;
};
PeLayout ReadPeLayout(std::span<const std::uint8_t> file);

// Every resource in directory order. Throws std::runtime_error when the file is
// no PE file, or when its resource directory is malformed or points outside it.
// An empty list for a program without resources.
std::vector<PeResource> ReadPeResources(std::span<const std::uint8_t> file);

// One node of a version block: length, value length, type, key, value, then
// the children, each aligned to four bytes from the start of the block.
struct VersionNode {
    std::u16string key;
    std::uint16_t type = 0;         // 1: the value is text, 0: binary
    std::uint16_t valueLength = 0;  // as stored: characters for text, bytes for binary
    std::vector<std::uint8_t> value;
    std::vector<VersionNode> children;
};

// Throws std::runtime_error when a node's lengths do not fit the bytes.
VersionNode ParseVersionBlock(std::span<const std::uint8_t> block);

// A text value's characters as stored (with any terminating NULs).
std::u16string VersionText(const VersionNode& node);

}  // namespace testing_support
