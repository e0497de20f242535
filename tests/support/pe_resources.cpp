/*
 * Reads PE files and version blocks held in memory, with raw access going through Reader, which
 * throws when a read leaves the span. Open turns the headers into an Image, which then maps
 * relative virtual addresses to file offsets and looks up data directories. ReadPeLayout and
 * ReadPeResources each call Open afresh and follow the import or the resource directory from
 * there. ParseVersionBlock needs no Image: it takes a bare block, such as the data of one
 * resource, and builds its tree by recursion.
 */
#include "pe_resources.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace testing_support {
namespace {

// Holds a view, not a copy, so the file's bytes must outlive each Reader and each Image that
// contains one.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }

    void need(std::size_t at, std::size_t n, const char* what) const {
        // Subtracting only after `at` is known to be in range keeps the test from wrapping, which
        // at + n could do. With 10 bytes, at 8 with n 2 passes and n 3 throws.
        if (at > bytes_.size() || n > bytes_.size() - at) throw std::runtime_error(std::string(what) + " lies outside the data");
    }
    std::uint8_t u8(std::size_t at) const {
        need(at, 1, "a byte");
        return bytes_[at];
    }
    std::uint16_t u16(std::size_t at) const {
        need(at, 2, "a 16-bit field");
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const {
        need(at, 4, "a 32-bit field");
        // The cast comes before the shift because a 16-bit value promotes to int, where a high
        // half of 0x8000 or more would reach the sign bit.
        return u16(at) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    }
    std::span<const std::uint8_t> bytes(std::size_t at, std::size_t n, const char* what) const {
        need(at, n, what);
        return bytes_.subspan(at, n);
    }

private:
    std::span<const std::uint8_t> bytes_;
};

struct Section {
    std::uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
    std::string name;  // as stored: up to 8 bytes, or "/n" for a long name
};

struct Image {
    Reader file;
    std::uint32_t symbolTable = 0, symbolCount = 0;
    std::vector<Section> sections;
    std::uint32_t dataDirectoryAt = 0;
    std::uint32_t dataDirectoryCount = 0;

    // The file offset of the n bytes at a relative virtual address.
    std::size_t offset(std::uint32_t rva, std::size_t n) const {
        for (const Section& s : sections) {
            // Taking the larger size lets an address in the part that is not stored still find its
            // section, and then fail with the more exact message below. With address 0x1000,
            // virtual size 0x300 and raw size 0x200, 0x1250 matches but lies 0x250 in, past the
            // stored bytes.
            const std::uint32_t extent = std::max(s.virtualSize, s.rawSize);
            if (rva >= s.virtualAddress && rva - s.virtualAddress < extent) {
                const std::size_t inSection = rva - s.virtualAddress;
                if (inSection + n > s.rawSize) throw std::runtime_error("data reaches past its section's stored bytes");
                const std::size_t at = s.rawOffset + inSection;
                file.need(at, n, "section data");
                return at;
            }
        }
        throw std::runtime_error("address " + std::to_string(rva) + " is in no section");
    }

    // Data directory entry n: address and size (0, 0 when absent).
    std::pair<std::uint32_t, std::uint32_t> directory(std::uint32_t n) const {
        if (n >= dataDirectoryCount) return {0, 0};
        return {file.u32(dataDirectoryAt + 8 * n), file.u32(dataDirectoryAt + 8 * n + 4)};
    }
};

Image Open(std::span<const std::uint8_t> bytes) {
    Image image{Reader(bytes), 0, 0, {}, 0, 0};
    const Reader& f = image.file;
    // 64 bytes are just enough for the four-byte field at 0x3C read next.
    if (f.size() < 64 || f.u16(0) != 0x5A4D) throw std::runtime_error("no MZ header");
    const std::uint32_t pe = f.u32(0x3C);
    if (f.u32(pe) != 0x00004550) throw std::runtime_error("no PE signature");
    const std::uint32_t coff = pe + 4;
    const std::uint16_t sectionCount = f.u16(coff + 2);
    image.symbolTable = f.u32(coff + 8);
    image.symbolCount = f.u32(coff + 12);
    const std::uint16_t optionalSize = f.u16(coff + 16);
    const std::uint32_t optional = coff + 20;
    const std::uint16_t magic = f.u16(optional);
    // The two formats differ in the width of some earlier fields, so the directory count and the
    // table right after it sit 16 bytes further on in PE32+.
    if (magic == 0x20B) {  // PE32+
        image.dataDirectoryCount = f.u32(optional + 108);
        image.dataDirectoryAt = optional + 112;
    } else if (magic == 0x10B) {  // PE32
        image.dataDirectoryCount = f.u32(optional + 92);
        image.dataDirectoryAt = optional + 96;
    } else {
        throw std::runtime_error("unknown optional header");
    }
    // The 64-bit factor keeps a huge count from wrapping past this check. A PE32+ header of 240
    // bytes with 16 directories just fits: 112 + 8 * 16 = 240.
    if (image.dataDirectoryAt + 8ull * image.dataDirectoryCount > optional + optionalSize)
        throw std::runtime_error("data directories reach past the optional header");
    const std::uint32_t table = optional + optionalSize;
    for (std::uint16_t i = 0; i < sectionCount; ++i) {
        const std::uint32_t at = table + 40u * i;
        const auto raw = f.bytes(at, 8, "a section name");
        std::string name(raw.begin(), raw.end());
        // A name that fills all 8 bytes has no NUL; find then gives npos and min keeps the full
        // length.
        name.resize(std::min(name.find('\0'), name.size()));
        // The reads are out of header order because Section puts address before size, for both the
        // virtual and the raw pair.
        image.sections.push_back({f.u32(at + 12), f.u32(at + 8), f.u32(at + 20), f.u32(at + 16), std::move(name)});
    }
    return image;
}

// This bit marks a string name in an entry's first field and a subdirectory in its second; the
// other 31 bits are then an offset from the start of the resource directory.
constexpr std::uint32_t kSubdirectory = 0x80000000;

// Tree offsets count from the directory's start and go through at(), while a data entry holds a
// relative virtual address and goes through Image::offset. Keeps a reference to the Image, which
// must outlive the walker.
class ResourceWalker {
public:
    ResourceWalker(const Image& image, std::uint32_t rva, std::uint32_t size)
        : image_(image), size_(size), base_(image.offset(rva, size)) {}

    void walk(std::vector<PeResource>& out) { level(0, 0, PeResource{}, out); }

private:
    const Reader& f() const { return image_.file; }

    std::size_t at(std::uint32_t offsetInDirectory, std::size_t n) const {
        if (offsetInDirectory > size_ || n > size_ - offsetInDirectory)
            throw std::runtime_error("resource directory entry outside the directory");
        return base_ + offsetInDirectory;
    }

    ResourceName name(std::uint32_t field) const {
        if (!(field & kSubdirectory)) {
            if (field > 0xFFFF) throw std::runtime_error("resource id above 65535");
            return {static_cast<std::uint16_t>(field), {}};
        }
        const std::uint32_t offset = field & ~kSubdirectory;
        const std::uint16_t length = f().u16(at(offset, 2));
        // One check covers the whole string, which is counted and has no terminator. A field of
        // 0x80000120 puts the length at 0x120 and the characters from 0x122.
        const std::size_t chars = at(offset + 2, 2u * length);
        ResourceName result{std::nullopt, {}};
        for (std::uint16_t i = 0; i < length; ++i) result.text.push_back(static_cast<char16_t>(f().u16(chars + 2u * i)));
        return result;
    }

    // Levels: 0 type, 1 name, 2 language; below the last, data entries.
    void level(std::uint32_t offset, int depth, PeResource path, std::vector<PeResource>& out) {
        const std::size_t dir = at(offset, 16);
        const std::uint32_t entries = f().u16(dir + 12) + f().u16(dir + 14);  // named, then numbered
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::size_t entry = at(offset + 16 + 8 * i, 8);
            const ResourceName key = name(f().u32(entry));
            const std::uint32_t target = f().u32(entry + 4);
            // Each entry starts from a copy of its parent's path, so siblings do not see each
            // other's keys.
            PeResource here = path;
            (depth == 0 ? here.type : depth == 1 ? here.name : here.language) = key;
            const bool subdirectory = (target & kSubdirectory) != 0;
            // The depth alone decides what an entry must be, so recursion ends at the third level
            // even if a subdirectory's offset points back up the tree.
            if (depth < 2) {
                if (!subdirectory) throw std::runtime_error("resource data above the language level");
                level(target & ~kSubdirectory, depth + 1, here, out);
            } else {
                if (subdirectory) throw std::runtime_error("resource directory below the language level");
                const std::size_t data = at(target, 16);
                const std::uint32_t dataRva = f().u32(data);
                const std::uint32_t dataSize = f().u32(data + 4);
                here.codePage = f().u32(data + 8);
                // The address is mapped even for an empty resource, so one whose address is in no
                // section still throws.
                const auto bytes = f().bytes(image_.offset(dataRva, dataSize), dataSize, "resource data");
                here.data.assign(bytes.begin(), bytes.end());
                out.push_back(std::move(here));
            }
        }
    }

    const Image& image_;
    std::uint32_t size_;
    std::size_t base_;
};

}  // namespace

namespace {

// A NUL-terminated string of the file at `at`.
std::string TextAt(const Reader& r, std::size_t at) {
    std::string text;
    for (std::uint8_t c; (c = r.u8(at)) != 0; ++at) text.push_back(static_cast<char>(c));
    return text;
}

}  // namespace

PeLayout ReadPeLayout(std::span<const std::uint8_t> file) {
    const Image image = Open(file);
    const Reader& f = image.file;
    PeLayout layout;
    layout.hasSymbolTable = image.symbolTable != 0 || image.symbolCount != 0;
    // The string table follows the symbols (18 bytes each); "/n" names its offset n.
    const std::size_t strings = static_cast<std::size_t>(image.symbolTable) + 18ull * image.symbolCount;
    for (const Section& s : image.sections) {
        // With the strings at offset S, "/4" is read from S + 4. Without a symbol table there is
        // no place to look, and the name stays as stored.
        if (s.name.size() > 1 && s.name[0] == '/' && image.symbolTable != 0)
            layout.sections.push_back(TextAt(f, strings + std::stoul(s.name.substr(1))));
        else
            layout.sections.push_back(s.name);
    }
    // Import descriptors of 20 bytes, up to an all-zero one; the name's address is at +12.
    const auto [rva, size] = image.directory(1);
    if (rva != 0) {
        // The loop ends at a zero name address, not at the directory's size. Mapping each
        // descriptor anew makes a table without an end throw once it leaves its section.
        for (std::uint32_t at = rva;; at += 20) {
            const std::uint32_t nameRva = f.u32(image.offset(at, 20) + 12);
            if (nameRva == 0) break;
            layout.imports.push_back(TextAt(f, image.offset(nameRva, 1)));
        }
    }
    return layout;
}

std::vector<PeResource> ReadPeResources(std::span<const std::uint8_t> file) {
    const Image image = Open(file);
    const auto [rva, size] = image.directory(2);
    std::vector<PeResource> out;
    if (rva == 0 && size == 0) return out;
    ResourceWalker(image, rva, size).walk(out);
    return out;
}

namespace {

// Rounds up to a multiple of four: 5 gives 8, 8 stays 8. Positions count from the start of the
// block, so nested nodes align correctly too.
std::size_t Align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

VersionNode ParseNode(const Reader& r, std::size_t at, std::size_t end) {
    r.need(at, 6, "a version node header");
    const std::uint16_t length = r.u16(at);
    // The minimum of 6 also guarantees that the loop over the children moves forward with each
    // child.
    if (length < 6 || at + length > end) throw std::runtime_error("version node length outside its parent");
    const std::size_t nodeEnd = at + length;

    VersionNode node;
    node.valueLength = r.u16(at + 2);
    node.type = r.u16(at + 4);
    if (node.type > 1) throw std::runtime_error("version node of unknown type");
    std::size_t p = at + 6;
    for (;; p += 2) {
        if (p + 2 > nodeEnd) throw std::runtime_error("version node key runs past the node");
        const std::uint16_t c = r.u16(p);
        if (c == 0) break;
        node.key.push_back(static_cast<char16_t>(c));
    }
    // Skips the NUL, then the padding. For an 11-character key in a node at 0, the NUL is at 28
    // and the value starts at 32.
    p = Align4(p + 2);
    // Text lengths count 16-bit characters: 5 means 10 bytes for text, but 5 bytes for binary.
    const std::size_t valueBytes = node.type == 1 ? 2u * node.valueLength : node.valueLength;
    if (valueBytes > 0) {
        if (p + valueBytes > nodeEnd) throw std::runtime_error("version node value runs past the node");
        const auto value = r.bytes(p, valueBytes, "a version value");
        node.value.assign(value.begin(), value.end());
        p = Align4(p + valueBytes);
    }
    while (p < nodeEnd) {
        VersionNode child = ParseNode(r, p, nodeEnd);
        // A child's length leaves out the padding after it. Rounding up may carry p past nodeEnd
        // after the last child, which simply ends the loop.
        p = Align4(p + r.u16(p));
        node.children.push_back(std::move(child));
    }
    return node;
}

}  // namespace

VersionNode ParseVersionBlock(std::span<const std::uint8_t> block) {
    const Reader r(block);
    // ParseNode accepts a root shorter than the block, so the leftover bytes need the separate
    // check below.
    VersionNode root = ParseNode(r, 0, block.size());
    // Nothing may follow the root but the padding to four bytes.
    if (Align4(r.u16(0)) < block.size()) throw std::runtime_error("bytes after the version block");
    return root;
}

std::u16string VersionText(const VersionNode& node) {
    std::u16string text;
    // Writing the bound as i + 1 handles an empty value without underflow and ignores an odd last
    // byte.
    for (std::size_t i = 0; i + 1 < node.value.size(); i += 2)
        text.push_back(static_cast<char16_t>(node.value[i] | node.value[i + 1] << 8));
    return text;
}

}  // namespace testing_support
