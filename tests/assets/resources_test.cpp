// The resources of the built program file, read back from its resource
// directory: exactly the three icon images, their group and the version block.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "artifacts.hpp"
#include "expected_icons.hpp"
#include "pe_resources.hpp"

namespace {

using assets::Rgb;
using testing_support::PeResource;
using testing_support::VersionNode;

// These are the predefined Windows resource type numbers: the images and the group that lists them
// are separate resources.
constexpr std::uint16_t kIcon = 3;
constexpr std::uint16_t kIconGroup = 14;
constexpr std::uint16_t kVersion = 16;

// A missing file gives an empty list without a failure here, and an unreadable one gives a failure
// and an empty list. Either way the calling test goes on, and fails at its own comparison or in
// Find.
std::vector<PeResource> Resources() {
    const auto file = testing_support::ReadBuiltFile("bin/dunvel.exe");
    if (file.empty()) return {};
    try {
        return testing_support::ReadPeResources(file);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "bin/dunvel.exe: " << e.what();
        return {};
    }
}

// The one resource of this numeric type and id, or a test failure.
const PeResource* Find(const std::vector<PeResource>& all, std::uint16_t type, std::uint16_t id) {
    // An empty optional never equals a number, so resources with a string type or name are passed
    // over. The language is not compared. The result points into the caller's vector, which must
    // outlive it.
    for (const PeResource& r : all)
        if (r.type.id == type && r.name.id == id) return &r;
    // ADD_FAILURE records the failure but does not leave the test, so callers must test for
    // nullptr before they use the result.
    ADD_FAILURE() << "no resource of type " << type << " and id " << id;
    return nullptr;
}

// Low byte first: 09 04 reads as 0x0409. The span's index operator is not bounds checked, so
// callers assert the size of the data first.
std::uint16_t Le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
    // The cast comes before the shift because a 16-bit value is promoted to signed int, and a high
    // half such as 0xFEEF would reach the sign bit.
    return Le16(b, at) | static_cast<std::uint32_t>(Le16(b, at + 2)) << 16;
}

TEST(ProgramResources, AreExactlyTheIconImagesTheGroupAndTheVersion) {
    const auto all = Resources();
    using Key = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>;  // type, id, language
    // A vector rather than a set, so that a duplicate or a change of order also makes the
    // comparison fail.
    std::vector<Key> found;
    for (const PeResource& r : all) {
        // Numbers, not names, on every level (a named type would be a string type).
        ASSERT_TRUE(r.type.id.has_value()) << "a resource type is a string";
        ASSERT_TRUE(r.name.id.has_value()) << "a resource of type " << *r.type.id << " has a string name";
        ASSERT_TRUE(r.language.id.has_value()) << "a resource's language is a string";
        // The three assertions above must come first, since dereferencing an empty optional is
        // undefined.
        found.emplace_back(*r.type.id, *r.name.id, *r.language.id);
    }
    const std::vector<Key> expected{
        {kIcon, 30001, 0}, {kIcon, 30002, 0}, {kIcon, 30003, 0},  // icon images, language neutral
        {kIconGroup, 1, 0},                                       // icon group, language neutral
        {kVersion, 1, 0x0409},                                    // version, English (United States)
    };
    EXPECT_EQ(found, expected);  // directory order: by type, then id; also no manifest (type 24)
}

TEST(ProgramIcon, GroupListsTheThreeImagesInOrder) {
    const auto all = Resources();
    const PeResource* group = Find(all, kIconGroup, 1);
    ASSERT_NE(group, nullptr);
    const auto& g = group->data;
    // A 6-byte header and three 14-byte entries make 48 bytes. The size is asserted before any
    // read, because the last entry's id ends exactly at byte 48.
    ASSERT_EQ(g.size(), 6u + 3 * 14);
    EXPECT_EQ(Le16(g, 0), 0);  // reserved
    EXPECT_EQ(Le16(g, 2), 1);  // icon
    EXPECT_EQ(Le16(g, 4), 3);  // images

    struct Entry {
        int width, height, colours, bitsPerPixel;
        std::uint16_t id;
    };
    // The colour count follows from the depth: 2 for 1 bit, 16 for 4 bits.
    const Entry entries[] = {{32, 32, 2, 1, 30001}, {32, 32, 16, 4, 30002}, {16, 16, 16, 4, 30003}};
    for (std::size_t i = 0; i < 3; ++i) {
        // The entries start at bytes 6, 20 and 34.
        const std::size_t at = 6 + 14 * i;
        const Entry& e = entries[i];
        SCOPED_TRACE("entry " + std::to_string(i) + ", image " + std::to_string(e.id));
        EXPECT_EQ(g[at], e.width);
        EXPECT_EQ(g[at + 1], e.height);
        EXPECT_EQ(g[at + 2], e.colours);
        EXPECT_EQ(g[at + 3], 0);  // reserved
        EXPECT_EQ(Le16(g, at + 4), 1);  // planes
        EXPECT_EQ(Le16(g, at + 6), e.bitsPerPixel);
        // In a group resource the last field of an entry is the id of an icon resource, not a file
        // offset as in an .ico file. The image is then looked up by that id, which ties the group
        // to the images.
        EXPECT_EQ(Le16(g, at + 12), e.id);
        const PeResource* image = Find(all, kIcon, e.id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(Le32(g, at + 8), image->data.size()) << "bytes in the image resource";
    }
}

using expected_icons::Run;
using expected_icons::kWindow16Colour16;
using expected_icons::kWindow32Colour16;
using expected_icons::kWindow32Colour2;

Rgb ColourOf(char c) {
    switch (c) {
        case 'K': return {0, 0, 0};
        case 'W': return {255, 255, 255};
        case 'C': return {0, 255, 255};
        case 'L': return {192, 192, 192};
        case 'G': return {128, 128, 128};
    }
    ADD_FAILURE() << "unknown colour letter " << c;
    // This colour is none of the drawing's five, so a pixel that gets it is also reported by
    // Count.
    return {1, 2, 3};
}

// The standard Windows 16-colour palette, index by index.
constexpr std::array<Rgb, 16> kPalette16{{
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128},   {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
}};
constexpr std::array<Rgb, 2> kPalette2{{{0, 0, 0}, {255, 255, 255}}};

using Pixels = std::vector<std::optional<Rgb>>;  // row by row from the top; nullopt: masked

// The cases below fill this by position, so the order of the fields matters. The six numbers of a
// case add up to its pixel count, for example 42 + 36 + 8 + 4 + 6 + 160 = 256 for 16 x 16.
struct Counts {
    int black, white, cyan, lightGrey, grey, masked;
    friend bool operator==(const Counts&, const Counts&) = default;
};

// A pixel of any other colour is reported and enters no count, so the sum then falls short of the
// image's size.
Counts Count(const Pixels& pixels) {
    Counts n{0, 0, 0, 0, 0, 0};
    for (const auto& p : pixels) {
        if (!p) ++n.masked;
        else if (*p == Rgb{0, 0, 0}) ++n.black;
        else if (*p == Rgb{255, 255, 255}) ++n.white;
        else if (*p == Rgb{0, 255, 255}) ++n.cyan;
        else if (*p == Rgb{192, 192, 192}) ++n.lightGrey;
        else if (*p == Rgb{128, 128, 128}) ++n.grey;
        else ADD_FAILURE() << "colour " << int(p->r) << "," << int(p->g) << "," << int(p->b) << " outside the drawing's five";
    }
    return n;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so a failed comparison shows these words
// instead of raw bytes.
void PrintTo(const Counts& n, std::ostream* os) {
    *os << n.black << " black, " << n.white << " white, " << n.cyan << " cyan, " << n.lightGrey << " light grey, "
        << n.grey << " grey, " << n.masked << " masked";
}

// Every pixel starts as nullopt, so whatever no run names counts as masked. Runs include both end
// coordinates, which must lie below size because the index is not bounds checked.
Pixels Expected(int size, std::span<const Run> runs) {
    Pixels pixels(static_cast<std::size_t>(size) * size);
    // Kept apart from the pixels so that an overlap is noticed even when both runs have the same
    // colour.
    std::vector<bool> seen(pixels.size(), false);
    for (const Run& r : runs)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * size + x;
                EXPECT_FALSE(seen[i]) << "expected drawing names (" << x << ", " << y << ") twice";
                seen[i] = true;
                pixels[i] = ColourOf(r.colour);
            }
    return pixels;
}

// The span does not own its runs, so the array behind it must outlive the tests.
struct IconCase {
    std::uint16_t id;
    int size, bitsPerPixel;
    std::span<const Run> drawing;
    Counts counts;      // as the drawing's description gives them
    Rgb underMask;      // colour bits of the masked pixels
    std::size_t bytes;  // 40-byte header, colour table, colour rows, mask rows
};

void PrintTo(const IconCase& c, std::ostream* os) { *os << "image " << c.id; }

class IconImage : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconImage, IsTheDrawingPixelForPixelWithItsMask) {
    const IconCase c = GetParam();
    const auto all = Resources();
    const PeResource* resource = Find(all, kIcon, c.id);
    ASSERT_NE(resource, nullptr);
    const auto& b = resource->data;

    // Rows are padded to whole 32-bit units. At 16 pixels, 4 bits each need 64 bits, or 8 bytes,
    // while the mask needs only 16 bits and still takes 4 bytes.
    const std::size_t colourRow = ((c.size * c.bitsPerPixel + 31) / 32) * 4;
    const std::size_t maskRow = ((c.size + 31) / 32) * 4;
    const std::size_t paletteSize = std::size_t{1} << c.bitsPerPixel;
    // All the reads below rely on this size, so a mismatch ends the test here.
    ASSERT_EQ(b.size(), c.bytes);
    // This holds the case's stated size against the formula: image 30002 has 40 + 64 + (16 + 4) *
    // 32 = 744 bytes.
    ASSERT_EQ(c.bytes, 40 + 4 * paletteSize + (colourRow + maskRow) * c.size);

    // Information header: doubled height for the colour bits and the mask, uncompressed.
    EXPECT_EQ(Le32(b, 0), 40u);
    EXPECT_EQ(Le32(b, 4), static_cast<std::uint32_t>(c.size));
    EXPECT_EQ(Le32(b, 8), static_cast<std::uint32_t>(2 * c.size));
    EXPECT_EQ(Le16(b, 12), 1);
    EXPECT_EQ(Le16(b, 14), c.bitsPerPixel);
    EXPECT_EQ(Le32(b, 16), 0u);
    EXPECT_EQ(Le32(b, 20), (colourRow + maskRow) * c.size);
    for (std::size_t at = 24; at < 40; at += 4) EXPECT_EQ(Le32(b, at), 0u) << "header byte " << at;

    // Colour table: blue, green, red, zero.
    const std::span<const Rgb> palette = c.bitsPerPixel == 1 ? std::span<const Rgb>(kPalette2) : std::span<const Rgb>(kPalette16);
    ASSERT_EQ(palette.size(), paletteSize);
    for (std::size_t i = 0; i < paletteSize; ++i) {
        const std::size_t at = 40 + 4 * i;
        // The extra parentheses keep the macro from splitting the braced colour at its commas.
        EXPECT_EQ((Rgb{b[at + 2], b[at + 1], b[at]}), palette[i]) << "colour table entry " << i;
        EXPECT_EQ(b[at + 3], 0) << "colour table entry " << i;
    }

    // The pixels: rows bottom-up, the leftmost pixel in the high bits; mask bit 1 is outside the drawing.
    const std::size_t colours = 40 + 4 * paletteSize;
    // The mask follows the last colour row directly. For image 30002 the colours start at byte 104
    // and the mask at 104 + 16 * 32 = 616.
    const std::size_t mask = colours + colourRow * c.size;
    Pixels actual(static_cast<std::size_t>(c.size) * c.size);
    for (int y = 0; y < c.size; ++y) {
        // Turns the row counted from the top into the stored one: with 32 rows, y = 0 is stored
        // row 31.
        const std::size_t stored = static_cast<std::size_t>(c.size - 1 - y);
        for (int x = 0; x < c.size; ++x) {
            const std::size_t bit = static_cast<std::size_t>(x) * c.bitsPerPixel;
            // Moves the pixel's bits to the bottom of the byte. At 4 bits, x = 4 starts at bit 16
            // and shifts by 4, and x = 5 starts at bit 20 and shifts by 0; at 1 bit, x = 5 shifts
            // by 2. The AND in the next line removes the neighbouring pixels.
            const int shift = 8 - c.bitsPerPixel - static_cast<int>(bit % 8);
            const std::size_t index = (b[colours + stored * colourRow + bit / 8] >> shift) & (paletteSize - 1);
            // The mask has one bit per pixel whatever the colour depth, so its byte and shift
            // depend on x alone. A masked pixel stays nullopt in actual, and its colour is
            // compared with underMask instead.
            const bool masked = (b[mask + stored * maskRow + x / 8] >> (7 - x % 8)) & 1;
            if (masked)
                EXPECT_EQ(palette[index], c.underMask) << "colour under the mask at (" << x << ", " << y << ")";
            else
                actual[static_cast<std::size_t>(y) * c.size + x] = palette[index];
        }
        // For 16 pixels this covers bytes 2 and 3 of each mask row; for 32 pixels the row has no
        // padding and the loop does not run.
        for (std::size_t pad = (c.size + 7) / 8; pad < maskRow; ++pad)
            EXPECT_EQ(b[mask + stored * maskRow + pad], 0) << "mask padding of row " << y;
    }

    const Pixels expected = Expected(c.size, c.drawing);
    // Counting the expected drawing too shows whether a mismatch lies in the run table or in the
    // built icon.
    EXPECT_EQ(Count(expected), c.counts) << "the expected drawing against its stated counts";
    EXPECT_EQ(Count(actual), c.counts);
    for (int y = 0; y < c.size; ++y)
        for (int x = 0; x < c.size; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * c.size + x;
            EXPECT_EQ(actual[i].has_value(), expected[i].has_value()) << "mask at (" << x << ", " << y << ")";
            // Both must hold a colour before either is dereferenced; a difference in the mask has
            // been reported just above.
            if (actual[i] && expected[i]) {
                EXPECT_EQ(*actual[i], *expected[i]) << "colour at (" << x << ", " << y << ")";
            }
        }
}

// The generator names the instances by id, such as Image30001, so a failing test tells which image
// is wrong.
INSTANTIATE_TEST_SUITE_P(
    ThreeImages, IconImage,
    ::testing::Values(
        IconCase{30001, 32, 1, kWindow32Colour2, {101, 224, 0, 0, 0, 699}, {255, 255, 255}, 40 + 8 + 32 * 4 + 32 * 4},
        IconCase{30002, 32, 4, kWindow32Colour16, {83, 190, 16, 19, 18, 698}, {0, 0, 0}, 40 + 64 + 32 * 16 + 32 * 4},
        IconCase{30003, 16, 4, kWindow16Colour16, {42, 36, 8, 4, 6, 160}, {0, 0, 0}, 40 + 64 + 16 * 8 + 16 * 4}),
    [](const auto& info) { return "Image" + std::to_string(info.param.id); });

// The version block, parsed; an empty root when it is missing or malformed.
VersionNode Version() {
    const auto all = Resources();
    const PeResource* resource = Find(all, kVersion, 1);
    // Find has already recorded the failure. The empty root has no value and no children, so the
    // assertions in the tests stop them before they index into it.
    if (!resource) return {};
    try {
        return testing_support::ParseVersionBlock(resource->data);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "version block: " << e.what();
        return {};
    }
}

// Lists only the direct children, in stored order, so comparing the result fixes their number,
// names and order at once.
std::vector<std::u16string> Keys(const VersionNode& node) {
    std::vector<std::u16string> keys;
    for (const VersionNode& child : node.children) keys.push_back(child.key);
    return keys;
}

TEST(ProgramVersion, FixedPartGivesVersion1000) {
    const VersionNode root = Version();
    EXPECT_EQ(root.key, u"VS_VERSION_INFO");
    EXPECT_EQ(root.type, 0);
    // For this binary value the length counts bytes: 13 fields of 4 bytes. For the strings further
    // down it counts UTF-16 units.
    ASSERT_EQ(root.valueLength, 52);
    ASSERT_EQ(root.value.size(), 52u);
    const auto& v = root.value;
    // The position in this list gives the offset, 4 * i, so an entry can't be moved or left out
    // without shifting those after it.
    const std::pair<const char*, std::uint32_t> fields[] = {
        {"signature", 0xFEEF04BD},
        {"structure version", 0x00010000},
        {"file version, major and minor", 0x00010000},  // 1.0
        {"file version, patch and tweak", 0},           // .0.0
        {"product version, major and minor", 0x00010000},
        {"product version, patch and tweak", 0},
        {"flags mask", 0},
        {"flags", 0},
        {"operating system (32-bit Windows)", 4},
        {"file type (application)", 1},
        {"file subtype", 0},
        {"file date, high part", 0},
        {"file date, low part", 0},
    };
    for (std::size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(Le32(v, 4 * i), fields[i].second) << fields[i].first;
}

TEST(ProgramVersion, HoldsOneStringTableAndTheTranslation) {
    const VersionNode root = Version();
    // Asserted rather than expected, because children 0 and 1 are indexed below.
    ASSERT_EQ(Keys(root), (std::vector<std::u16string>{u"StringFileInfo", u"VarFileInfo"}));

    const VersionNode& strings = root.children[0];
    EXPECT_EQ(strings.valueLength, 0);
    // The key joins language and code page in hexadecimal: 0409, then 04B0, which is 1200. The
    // Translation value below must hold the same pair.
    EXPECT_EQ(Keys(strings), std::vector<std::u16string>{u"040904B0"});

    const VersionNode& vars = root.children[1];
    EXPECT_EQ(vars.valueLength, 0);
    ASSERT_EQ(Keys(vars), std::vector<std::u16string>{u"Translation"});
    const VersionNode& translation = vars.children[0];
    EXPECT_EQ(translation.type, 0);
    ASSERT_EQ(translation.value.size(), 4u);
    EXPECT_EQ(Le16(translation.value, 0), 0x0409);  // English (United States)
    EXPECT_EQ(Le16(translation.value, 2), 1200);    // UTF-16
    EXPECT_TRUE(translation.children.empty());
}

TEST(ProgramVersion, StringTableHoldsTheFiveStringsInOrder) {
    const VersionNode root = Version();
    // Each level's size is asserted before it is indexed, as this test doesn't depend on the one
    // above having passed.
    ASSERT_EQ(root.children.size(), 2u);
    ASSERT_EQ(root.children[0].children.size(), 1u);
    const VersionNode& table = root.children[0].children[0];

    const std::pair<std::u16string, std::u16string> expected[] = {
        {u"ProductName", u"Dunvel"},
        {u"FileVersion", u"1.00"},
        {u"ProductVersion", u"1.00"},
        {u"InternalName", u"dunvel"},
        {u"OriginalFilename", u"dunvel.exe"},
    };
    ASSERT_EQ(table.children.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const VersionNode& s = table.children[i];
        EXPECT_EQ(s.key, expected[i].first) << "string " << i;
        EXPECT_EQ(s.type, 1) << "string " << i << " is text";
        // The value with its terminating NUL, which the stored length counts.
        EXPECT_EQ(testing_support::VersionText(s), expected[i].second + u'\0') << "value of " << i;
        // Counted in UTF-16 units with the NUL: "1.00" gives 5.
        EXPECT_EQ(s.valueLength, expected[i].second.size() + 1) << "length of " << i;
        EXPECT_TRUE(s.children.empty());
    }
}

}  // namespace
