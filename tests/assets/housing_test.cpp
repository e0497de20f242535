// The six housing pictures in the built picture sheet (the drawn housing, the rest
// frame and housing frames 1 to 4): their shared silhouette and body, the places
// where the frames may differ, the clutch, shaft, spigot and spring of each stage,
// the centre line, and what copying each picture into the housing area changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "artifacts.hpp"
#include "palette.hpp"

namespace {

using assets::Image;
using assets::Rgb;
using namespace expected;


// Tests address pixels as (u, v) inside one picture, u from 0 to 122 and v from 0 to 124, and
// Picture::at turns them into sheet coordinates. Mixing the two systems reads other parts of the
// sheet without any error from this code.
constexpr int kW = 123, kH = 125;
// The middle column, with 61 columns on either side. The centre line is drawn over it and changes
// with the stage, so checks of other parts leave this column out.
constexpr int kAxis = 61;

// Used in failure messages. A colour outside the table is printed by its components, so a stray
// pixel can be identified from the test log.
std::string Name(Rgb c) {
    struct Named {
        Rgb c;
        const char* name;
    };
    static const Named names[] = {{kWhite, "white"}, {kGrey, "grey"},   {kLightGrey, "light grey"},
                                  {kMagenta, "magenta"}, {kBrown, "brown"}, {kBlue, "blue"},
                                  {kBlack, "black"}};
    for (const Named& n : names)
        if (n.c == c) return n.name;
    std::ostringstream out;
    // The int casts make the components print as numbers even where they are stored in a character
    // type, which a stream would print as letters.
    out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    return out.str();
}

// The sheet is built on the first call and kept until the program ends, so the tests share one
// build and the returned reference stays valid. The Picture constants hold positions alone and so
// need no sheet while they are being initialised.
const Image& Sheet() {
    static const Image sheet = testing_support::BuiltSheet();
    return sheet;
}

// The six pictures, where they lie in the sheet and which stage they show (0: rest).
struct Picture {
    const char* name;
    int x, y;
    // Index into kRows and kSprings. A wrong stage makes a picture fail against another stage's
    // rows.
    int stage;
    // There is no range check here: u = 123 would read the sheet column beyond the picture. As an
    // example, (61, 0) of housing frame 1 is sheet pixel (223, 2).
    Rgb at(int u, int v) const { return Sheet().at(x + u, y + v); }
};
// This position is also the target of the copies in ChangedByCopy, which has 11 and 139 written
// out; the two must agree.
const Picture kDrawn{"drawn housing", 11, 139, 0};
const Picture kRestFrame{"rest frame", 16, 450, 0};
// Entry i shows stage i + 1. The frames are 126 rows apart: 125 picture rows and one row between
// neighbours.
const Picture kFrames[4] = {{"housing frame 1", 162, 2, 1},
                            {"housing frame 2", 162, 128, 2},
                            {"housing frame 3", 162, 254, 3},
                            {"housing frame 4", 162, 380, 4}};
// Holds copies, so the constants above must be defined first. The order sets only the order in
// which failures are reported.
const Picture kAll[6] = {kDrawn, kRestFrame, kFrames[0], kFrames[1], kFrames[2], kFrames[3]};

// Gives picture coordinates, not sheet coordinates; add the picture's x and y to find the pixel in
// the sheet.
std::string Where(const Picture& p, int u, int v) {
    return std::string(p.name) + " (" + std::to_string(u) + ", " + std::to_string(v) + ")";
}

// Rows of the moving parts by stage.
struct StageRows {
    // How many rows the ring, shaft and spigot sit below their rest position. The tests add it to
    // rest rows to find where a moving part should be.
    int d;
    int ringBottom;      // the lower tooth ring's bottom edge
    int shaftTop;        // first shaft row under the ring
    int shoulder;        // the shaft's last row
    int spigotEnd;       // the spigot's end line
    int boreWhiteFirst;  // white bore rows from here to row 123
    // Counts row boreWhiteFirst up to and including row 123, so it equals 124 - boreWhiteFirst: 18
    // at rest and 4 at full press.
    int boreWhiteRows;
    // The spring starts on the row under the ring and its foot stays on row 91, so the height
    // shrinks by as much as the top drops: 42 + 50 - 1 and 56 + 36 - 1 are both 91.
    int springTop, springHeight;
};
// Indexed by stage. The columns after d follow from it: 41, 42, 77, 105 and 106 plus d, then 18 -
// d, 42 + d and 50 - d. For d = 7 that gives 48, 49, 84, 112, 113, 11, 49 and 43. Change a row of
// the table as a whole, or the tests contradict one another.
constexpr StageRows kRows[5] = {
    {0, 41, 42, 77, 105, 106, 18, 42, 50},  {3, 44, 45, 80, 108, 109, 15, 45, 47},
    {7, 48, 49, 84, 112, 113, 11, 49, 43},  {10, 51, 52, 87, 115, 116, 8, 52, 40},
    {14, 55, 56, 91, 119, 120, 4, 56, 36},
};

// Wire circle centres by stage, top to bottom; whole == false for the cut or partly hidden ones.
struct Circle {
    int u, v;
    // Whole circles are compared pixel by pixel; for the others the tests look at selected pixels,
    // since the ring or the foot row hides part of them.
    bool whole;
};
struct Spring {
    // Entry i on the left and entry i on the right are the two ends of one band, so the order of
    // both lists matters to BandMayCover.
    std::array<Circle, 4> left, right;
};
// Indexed by stage. The turns close up as the spring shortens: the left centres are 14 or 15 rows
// apart at rest and 11 or 12 at full press, where both columns also lie one pixel further right.
constexpr Spring kSprings[5] = {
    {{{{33, 48, true}, {33, 62, true}, {33, 76, true}, {33, 91, false}}},
     {{{89, 39, false}, {89, 54, true}, {89, 68, true}, {89, 82, true}}}},
    {{{{33, 50, true}, {33, 64, true}, {33, 78, true}, {33, 91, false}}},
     {{{89, 43, false}, {89, 57, true}, {89, 71, true}, {89, 84, true}}}},
    {{{{33, 53, true}, {33, 66, true}, {33, 79, true}, {33, 92, false}}},
     {{{89, 46, false}, {89, 59, true}, {89, 72, true}, {89, 85, true}}}},
    {{{{33, 55, true}, {33, 67, true}, {33, 79, true}, {33, 91, false}}},
     {{{89, 49, false}, {89, 61, true}, {89, 73, true}, {89, 85, true}}}},
    {{{{34, 56, false}, {34, 68, true}, {34, 79, true}, {34, 91, false}}},
     {{{90, 53, false}, {90, 64, true}, {90, 75, true}, {90, 87, true}}}},
};

// Whether a band of the spring (7 rows, straight from a turn's left circle to its right
// one) may cover (u, v): within 4 rows of the line between the two centres.
bool BandMayCover(int stage, int u, int v) {
    // The answer is deliberately generous: a band 7 rows tall reaches 3 rows from its middle, and
    // the fourth row allows for rounding of the slanted line. Callers use it to skip pixels, so a
    // wider margin would weaken their checks and a narrower one could report the spring as a fault
    // of the shaft.
    const Spring& s = kSprings[stage];
    for (std::size_t i = 0; i < 4; ++i) {
        const Circle& l = s.left[i];
        const Circle& r = s.right[i];
        // Outside its two circle centres a band does not exist. This also keeps the line from
        // being extended past its ends.
        if (u < l.u || u > r.u) continue;
        // Linear interpolation between the centres. At rest the first band runs from (33, 48) to
        // (89, 39); at u = 61 its middle is 48 - 9 * 28 / 56 = 43.5, so rows 40 to 47 count as
        // possibly covered. The cast to double keeps the division from dropping the fraction.
        const double c = l.v + double(r.v - l.v) * (u - l.u) / (r.u - l.u);
        if (std::abs(v - c) <= 4.0) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Silhouette, colours, edges.

// Covered u of each row, from the silhouette table.
struct Covered {
    // Both ends are inclusive.
    int u0, u1;
};
// Looks the row up in ranges that cover rows 0 to 124 without gap or overlap. The ends mirror each
// other about column 61 down to row 102, where u0 + u1 is 122. The neck below does not: 35 + 88 is
// 123, so it reaches one pixel further to the right.
Covered Silhouette(int v) {
    struct Row {
        int v0, v1, u0, u1;
    };
    static constexpr Row rows[] = {
        {0, 0, 8, 114},     {1, 1, 6, 116},     {2, 2, 4, 118},     {3, 3, 3, 119},     {4, 5, 2, 120},
        {6, 7, 1, 121},     {8, 94, 0, 122},    {95, 96, 1, 121},   {97, 98, 2, 120},   {99, 99, 3, 119},
        {100, 100, 4, 118}, {101, 101, 6, 116}, {102, 102, 8, 114}, {103, 124, 35, 88},
    };
    for (const Row& r : rows)
        if (v >= r.v0 && v <= r.v1) return {r.u0, r.u1};
    // For a row outside the picture the range is empty, since no u is both at least 0 and at most
    // -1; InSilhouette then answers false.
    return {0, -1};
}
bool InSilhouette(int u, int v) {
    const Covered c = Silhouette(v);
    return u >= c.u0 && u <= c.u1;
}

// The first pixel off white ends the whole test, which keeps a misplaced picture from printing
// hundreds of failures. The outline checks use EXPECT and report each wrong end.
TEST(HousingPictures, ShareOneSilhouetteWithBackgroundAround) {
    for (const Picture& p : kAll) {
        int background = 0;
        for (int v = 0; v < kH; ++v)
            for (int u = 0; u < kW; ++u) {
                if (InSilhouette(u, v)) continue;
                ++background;
                ASSERT_EQ(p.at(u, v), kWhite) << Where(p, u, v);
            }
        // This count depends on the silhouette table and not on the picture's pixels, so it guards
        // the table. Rows 0 to 7 and 95 to 102 leave 54 pixels each, and the 22 neck rows leave 69
        // each: 108 + 1518 = 1626.
        EXPECT_EQ(background, 1626) << p.name;
        // Every covered row begins and ends on the blue outline.
        for (int v = 0; v < kH; ++v) {
            // The table covers each row of the picture, so both ends are real pixels here and the
            // empty range does not occur.
            const Covered c = Silhouette(v);
            EXPECT_EQ(p.at(c.u0, v), kBlue) << Where(p, c.u0, v);
            EXPECT_EQ(p.at(c.u1, v), kBlue) << Where(p, c.u1, v);
        }
    }
}

// Rows 0 and 102 are not in the list because the outline there is a long horizontal edge, which
// the edge and body tests follow.
TEST(HousingPictures, OutlineRoundsItsCornersOverEightPixels) {
    // Left outline pixels u0 to u1 on the corner rows; the right corners mirror them.
    struct Step {
        int v, u0, u1;
    };
    const Step steps[] = {{1, 6, 7},  {2, 4, 5},  {3, 3, 3},  {4, 2, 2},  {5, 2, 2},   {6, 1, 1},   {7, 1, 1},
                          {95, 1, 1}, {96, 1, 1}, {97, 2, 2}, {98, 2, 2}, {99, 3, 3}, {100, 4, 5}, {101, 6, 7}};
    for (const Picture& p : kAll)
        for (const Step& s : steps) {
            for (int u = s.u0; u <= s.u1; ++u) {
                EXPECT_EQ(p.at(u, s.v), kBlue) << Where(p, u, s.v);
                // Column u mirrors to 122 - u, so the left pixels 6 and 7 of row 1 answer to 116
                // and 115 on the right.
                EXPECT_EQ(p.at(kW - 1 - u, s.v), kBlue) << Where(p, kW - 1 - u, s.v);
            }
            // Inside the outline the sleeves begin (on row 101 with the hidden-edge lines' last pixels).
            const Rgb inside = s.v == 101 ? kBlue : kLightGrey;
            // Checking the next pixel inwards fixes the outline's thickness: a corner drawn one
            // pixel too thick would pass the blue checks but fail here.
            EXPECT_EQ(p.at(s.u1 + 1, s.v), inside) << Where(p, s.u1 + 1, s.v);
            EXPECT_EQ(p.at(kW - 2 - s.u1, s.v), inside) << Where(p, kW - 2 - s.u1, s.v);
        }
}

// Catches blended or slightly shifted colours, as scaling or lossy storage would leave behind,
// even in places that no other test samples. It stops at the first such pixel.
TEST(HousingPictures, UseOnlyTheSevenHousingColours) {
    const Rgb colours[] = {kWhite, kGrey, kLightGrey, kMagenta, kBrown, kBlue, kBlack};
    for (const Picture& p : kAll)
        for (int v = 0; v < kH; ++v)
            for (int u = 0; u < kW; ++u)
                ASSERT_NE(std::find(std::begin(colours), std::end(colours), p.at(u, v)), std::end(colours))
                    << Where(p, u, v) << " is " << Name(p.at(u, v));
}

// Runs of one colour on a row or column of every picture.
struct Run {
    const char* what;
    bool row;    // true: v fixed, u from a to b; false: u fixed, v from a to b
    // The run includes both a and b; with b below a it would check nothing.
    int fixed, a, b;
    Rgb colour;
};

// Applies each run to all six pictures, so it suits only parts that do not move. Anything that
// depends on the stage has to be checked through kRows instead.
void ExpectRuns(std::initializer_list<Run> runs) {
    for (const Picture& p : kAll)
        for (const Run& r : runs)
            for (int i = r.a; i <= r.b; ++i) {
                // The loop counter becomes u for a row and v for a column: the first run of the
                // edge test visits (8, 0) to (114, 0).
                const int u = r.row ? i : r.fixed, v = r.row ? r.fixed : i;
                EXPECT_EQ(p.at(u, v), r.colour) << r.what << ": " << Where(p, u, v) << " is " << Name(p.at(u, v));
            }
}

// Together the runs cover rows 0 and 124 and columns 0 and 122 completely, with no pixel left out.
// The border is therefore identical in all six, and a copied picture meets its surroundings in the
// same way whichever stage it shows.
TEST(HousingPictures, EdgesJoinTheDrawingTheSameWay) {
    ExpectRuns({
        {"top edge outline", true, 0, 8, 114, kBlue},
        {"top edge left of the housing", true, 0, 0, 7, kWhite},
        {"top edge right of the housing", true, 0, 115, 122, kWhite},
        {"bottom edge left of the neck", true, 124, 0, 34, kWhite},
        {"neck's left outline", true, 124, 35, 35, kBlue},
        {"neck's left wall", true, 124, 36, 49, kGrey},
        {"bore bottom, left half", true, 124, 50, 60, kBlack},
        {"centre line on the bore bottom", true, 124, 61, 61, kBlue},
        {"bore bottom, right half", true, 124, 62, 72, kBlack},
        {"neck's right wall", true, 124, 73, 87, kGrey},
        {"neck's right outline", true, 124, 88, 88, kBlue},
        {"bottom edge right of the neck", true, 124, 89, 122, kWhite},
        {"left edge outline", false, 0, 8, 94, kBlue},
        {"left edge above", false, 0, 0, 7, kWhite},
        {"left edge below", false, 0, 95, 124, kWhite},
        {"right edge outline", false, 122, 8, 94, kBlue},
        {"right edge above", false, 122, 0, 7, kWhite},
        {"right edge below", false, 122, 95, 124, kWhite},
    });
}

// Samples of rows and columns through the fixed parts, not whole areas; the comparison with the
// drawn housing covers the rest. Runs across the cap and the upper ring stop at 60 and resume at
// 62 to leave out the centre line. The ring's left side ends at row 24 here, since a gap opens
// below it as the lower ring drops, while its right side goes on to row 35.
TEST(HousingPictures, BodyIsDrawnAlikeInAllSix) {
    ExpectRuns({
        {"bottom edge outline, left", true, 102, 8, 35, kBlue},
        {"bottom edge outline, right", true, 102, 88, 114, kBlue},
        {"left sleeve's inner line", false, 12, 0, 102, kBlue},
        {"right sleeve's inner line", false, 110, 0, 102, kBlue},
        {"left sleeve beside the hidden-edge line", false, 10, 1, 18, kLightGrey},
        {"left sleeve beside the hidden-edge line", false, 10, 20, 56, kLightGrey},
        {"left sleeve beside the hidden-edge line", false, 10, 58, 101, kLightGrey},
        {"right sleeve beside the hidden-edge line", false, 112, 1, 18, kLightGrey},
        {"right sleeve beside the hidden-edge line", false, 112, 20, 56, kLightGrey},
        {"right sleeve beside the hidden-edge line", false, 112, 58, 101, kLightGrey},
        {"left sleeve, outer half", true, 40, 1, 7, kLightGrey},
        {"right sleeve, outer half", true, 40, 115, 121, kLightGrey},
        {"cap, left of the centre line", true, 1, 13, 60, kGrey},
        {"cap, left of the centre line", true, 18, 13, 60, kGrey},
        {"cap, right of the centre line", true, 1, 62, 109, kGrey},
        {"cap, right of the centre line", true, 18, 62, 109, kGrey},
        {"join to the upper ring, left", true, 19, 8, 15, kBlue},
        {"join to the upper ring, right", true, 19, 107, 114, kBlue},
        {"upper ring's left side", false, 15, 19, 21, kBlue},
        {"upper ring's left side", false, 15, 22, 24, kBlack},
        {"upper ring's right side", false, 107, 19, 21, kBlue},
        {"upper ring's right side", false, 107, 22, 35, kBlack},
        {"upper ring above its teeth, left", true, 23, 16, 60, kGrey},
        {"upper ring above its teeth, right", true, 23, 62, 106, kGrey},
        {"left slot beside the upper ring", false, 13, 20, 56, kWhite},
        {"left slot beside the upper ring", false, 14, 20, 56, kWhite},
        {"right slot beside the upper ring", false, 108, 20, 56, kWhite},
        {"right slot beside the upper ring", false, 109, 20, 56, kWhite},
        {"chamber step, left", true, 57, 8, 26, kBlue},
        {"chamber step, right", true, 57, 96, 114, kBlue},
        {"lower chamber's left wall", false, 26, 57, 93, kBlue},
        {"lower chamber's right wall", false, 96, 57, 93, kBlue},
        {"grey housing wall, left", true, 75, 13, 25, kGrey},
        {"grey housing wall, right", true, 75, 97, 109, kGrey},
        {"lower chamber, left of the spring", false, 27, 58, 92, kWhite},
        {"lower chamber, left of the spring", false, 29, 58, 92, kWhite},
        {"lower chamber, right of the spring", false, 94, 58, 92, kWhite},
        {"lower chamber, right of the spring", false, 95, 58, 92, kWhite},
        {"row above the floor, left of the spigot", true, 92, 27, 49, kWhite},
        {"row above the floor, right of the spigot", true, 92, 73, 95, kWhite},
        {"chamber floor, left", true, 93, 26, 49, kBlue},
        {"chamber floor, right", true, 93, 73, 96, kBlue},
        {"housing bottom, left", true, 94, 13, 49, kGrey},
        {"housing bottom, left", true, 101, 13, 49, kGrey},
        {"housing bottom, right", true, 94, 73, 109, kGrey},
        {"housing bottom, right", true, 101, 73, 109, kGrey},
        {"neck's left outline", false, 35, 102, 124, kBlue},
        {"neck's right outline", false, 88, 102, 124, kBlue},
        {"neck's left wall", true, 110, 36, 49, kGrey},
        {"neck's right wall", true, 110, 73, 87, kGrey},
        {"bore's left wall", false, 50, 94, 124, kBlack},
        {"bore's right wall", false, 72, 94, 124, kBlack},
    });
}

// ---------------------------------------------------------------------------
// Hidden-edge lines, the stated single-pixel exceptions, and where the frames differ.

TEST(HousingPictures, HiddenEdgeLinesAreDashed) {
    // Rows 3 to 19: 2-pixel dashes ending in the solid row 19, light grey gaps but for row 17.
    const std::set<int> upperGaps{5, 8, 11, 14, 17};
    // Down to row 86, 2-pixel dashes with white gaps; the first gaps are on row 58 on
    // the left and row 59 on the right.
    const int firstLowerGap[2] = {58, 59};
    // Entry 0 is the left line and entry 1 the right one, in the same order as the first gaps
    // above. Rows 20, 58 and 59 are passed over below because they are not alike in all pictures;
    // the single-pixel test takes them up.
    const int columns[2] = {8, 114};
    for (const Picture& p : kAll)
        for (int side = 0; side < 2; ++side) {
            const int u = columns[side];
            for (int v = 3; v <= 19; ++v) {
                // A row not listed as a gap is blue. Of the five gaps, row 17 is the one that is
                // white.
                const Rgb want = !upperGaps.count(v) ? kBlue : v == 17 ? kWhite : kLightGrey;
                EXPECT_EQ(p.at(u, v), want) << Where(p, u, v);
            }
            for (int v = 21; v <= 56; ++v) EXPECT_EQ(p.at(u, v), kLightGrey) << Where(p, u, v);
            EXPECT_EQ(p.at(u, 57), kBlue) << Where(p, u, 57);
            for (int v = 60; v <= 86; ++v) {
                // Gaps come every third row: 61, 64 and so on to 85 on the left, and 62, 65 and so
                // on to 86 on the right. Starting at row 60 keeps the difference positive, so the
                // remainder behaves as expected.
                const bool gap = (v - firstLowerGap[side]) % 3 == 0;
                EXPECT_EQ(p.at(u, v), gap ? kWhite : kBlue) << Where(p, u, v);
            }
            // Rows 87 to 101: dashes of 1 to 3 pixels with light grey gaps, ending blue on row 101.
            int dash = 0;
            for (int v = 87; v <= 101; ++v) {
                const Rgb c = p.at(u, v);
                // Has to come before the counting, which treats anything that is not blue as a
                // gap.
                ASSERT_TRUE(c == kBlue || c == kLightGrey) << Where(p, u, v) << " is " << Name(c);
                // Length of the dash so far; a gap sets it back to zero.
                dash = c == kBlue ? dash + 1 : 0;
                EXPECT_LE(dash, 3) << Where(p, u, v);
                if (c == kLightGrey) {
                    // A gap must follow a blue pixel, so two gap rows in a row fail. On row 87
                    // this looks back at row 86, which is a white gap on the right, so the right
                    // line has to be blue on row 87.
                    EXPECT_EQ(p.at(u, v - 1), kBlue) << "gaps are 1 pixel: " << Where(p, u, v);
                }
            }
            EXPECT_EQ(p.at(u, 101), kBlue) << Where(p, u, 101);
        }
}

struct Pixel {
    // Points at one of the constants above, which outlive the tests.
    const Picture* picture;
    int u, v;
    Rgb colour;
};

// Pins rows 20, 58 and 59, which the dash test passes over. Frames 1, 2 and 4 show the drawn
// housing's colours at the pixels listed for them, while the rest frame departs from it at (8, 20)
// and (8, 58), and frame 3 at (8, 58), (8, 59) and (114, 59). The same pixels return in the
// comparison and copy tests, so a change to one of them has to be made in each.
TEST(HousingPictures, SinglePixelExceptionsOfTheHiddenEdgeLines) {
    const Pixel pixels[] = {
        {&kDrawn, 8, 20, kLightGrey},      {&kDrawn, 8, 58, kWhite},         {&kDrawn, 8, 59, kBlue},
        {&kDrawn, 114, 59, kWhite},        {&kRestFrame, 8, 20, kWhite},     {&kRestFrame, 8, 58, kLightGrey},
        {&kFrames[2], 8, 58, kBlue},       {&kFrames[2], 8, 59, kLightGrey}, {&kFrames[2], 114, 59, kLightGrey},
        {&kFrames[0], 8, 58, kWhite},      {&kFrames[1], 8, 59, kBlue},      {&kFrames[3], 114, 59, kWhite},
        {&kFrames[0], 8, 20, kLightGrey},  {&kFrames[3], 8, 20, kLightGrey},
    };
    for (const Pixel& px : pixels)
        EXPECT_EQ(px.picture->at(px.u, px.v), px.colour)
            << Where(*px.picture, px.u, px.v) << " is " << Name(px.picture->at(px.u, px.v));
}

TEST(HousingPictures, RestFrameIsTheDrawnHousingButForTwoPixels) {
    std::set<std::pair<int, int>> differ;
    for (int v = 0; v < kH; ++v)
        for (int u = 0; u < kW; ++u)
            if (kRestFrame.at(u, v) != kDrawn.at(u, v)) differ.insert({u, v});
    // Comparing whole sets checks both directions: these two pixels must differ and no other pixel
    // may.
    EXPECT_EQ(differ, (std::set<std::pair<int, int>>{{8, 20}, {8, 58}}));
}

// The three places where a frame may differ from the drawn housing.
bool InMovingPlaces(int u, int v) {
    // Columns 13 to 109 lie between the inner lines of the two sleeves, and rows 20 to 92 lie
    // between the line on row 19 and the chamber floor on row 93.
    const bool chambers = u >= 13 && u <= 109 && v >= 20 && v <= 92;
    // Ends at row 123 because the picture's bottom row is the same in all six.
    const bool spigotColumn = u >= 50 && u <= 72 && v >= 93 && v <= 123;
    return chambers || spigotColumn || u == kAxis;
}

// Works in two steps: outside the moving places the frames must match the drawn housing, and
// inside them they must clearly not. The first step alone would accept a frame that is a mere copy
// of the rest picture.
TEST(HousingPictures, FramesDifferOnlyInTheChambersTheSpigotColumnAndTheAxis) {
    const std::set<std::pair<int, int>> frame3Pixels{{8, 58}, {8, 59}, {114, 59}};
    int common = 0;
    for (int v = 0; v < kH; ++v)
        for (int u = 0; u < kW; ++u) {
            if (InMovingPlaces(u, v)) continue;
            ++common;
            for (const Picture& f : kFrames) {
                const bool exception = f.stage == 3 && frame3Pixels.count({u, v});
                if (exception) {
                    // The listed pixels have to differ, so an entry that no longer applies makes
                    // the test fail.
                    EXPECT_NE(f.at(u, v), kDrawn.at(u, v)) << Where(f, u, v);
                }
                else
                    EXPECT_EQ(f.at(u, v), kDrawn.at(u, v)) << Where(f, u, v);
            }
        }
    // Guards InMovingPlaces against being widened until little is compared. The chambers take 97 *
    // 73 = 7081 pixels, the spigot column 23 * 31 = 713 and the remaining axis rows 21, which
    // leaves 15375 - 7815 = 7560.
    EXPECT_EQ(common, 7560);
    // And each frame does differ inside them: the moving parts are lower.
    for (const Picture& f : kFrames) {
        int moved = 0;
        // Each pixel that lies in a moving place and differs adds one.
        for (int v = 0; v < kH; ++v)
            for (int u = 0; u < kW; ++u) moved += InMovingPlaces(u, v) && f.at(u, v) != kDrawn.at(u, v);
        // A lower bound, not a measured count; it has to hold for stage 1 too, where the parts are
        // only 3 rows lower.
        EXPECT_GT(moved, 500) << f.name;
    }
}

// Copying a picture to (11, 139) onto the stored sheet: the sheet pixels that change.
std::set<std::pair<int, int>> ChangedByCopy(const Picture& p) {
    // Nothing is copied: the set is found by comparing, and the shared sheet stays as built. The
    // result is in sheet coordinates, and pixels that already have the right colour are left out.
    std::set<std::pair<int, int>> changed;
    for (int v = 0; v < kH; ++v)
        for (int u = 0; u < kW; ++u)
            if (p.at(u, v) != Sheet().at(11 + u, 139 + v)) changed.insert({11 + u, 139 + v});
    return changed;
}

TEST(HousingCopies, RestFrameChangesExactlyTwoSleevePixels) {
    // These are the two pixels in which the rest frame departs from the drawn housing, moved by
    // (11, 139): (8, 20) becomes (19, 159) and (8, 58) becomes (19, 197).
    EXPECT_EQ(ChangedByCopy(kRestFrame), (std::set<std::pair<int, int>>{{19, 159}, {19, 197}}));
    // The colours before and after the copy are pinned as well, so the test also fails if the two
    // pictures trade places.
    EXPECT_EQ(Sheet().at(19, 159), kLightGrey);
    EXPECT_EQ(kRestFrame.at(8, 20), kWhite);
    EXPECT_EQ(Sheet().at(19, 197), kWhite);
    EXPECT_EQ(kRestFrame.at(8, 58), kLightGrey);
}

TEST(HousingCopies, FramesChangeOnlyTheChambersTheSpigotColumnAndColumn72) {
    struct Case {
        const Picture* frame;
        // In sheet coordinates. Frame 3's entries are (8, 58), (8, 59) and (114, 59) of the
        // picture moved by (11, 139).
        std::set<std::pair<int, int>> alsoChanged;
    };
    const Case cases[] = {
        {&kFrames[0], {}},
        {&kFrames[1], {}},
        {&kFrames[2], {{19, 197}, {19, 198}, {125, 198}}},
        {&kFrames[3], {}},
    };
    for (const Case& c : cases) {
        const auto changed = ChangedByCopy(*c.frame);
        EXPECT_FALSE(changed.empty()) << c.frame->name;
        for (const auto& [x, y] : changed) {
            // The bounds of InMovingPlaces moved into the sheet: columns 13 to 109 become 24 to
            // 120, and rows 20 to 92 become 159 to 231. The axis, column 61, becomes column 72. A
            // change to either set of bounds has to be carried over to the other.
            const bool chambers = x >= 24 && x <= 120 && y >= 159 && y <= 231;
            const bool spigotColumn = x >= 61 && x <= 83 && y >= 232 && y <= 262;
            EXPECT_TRUE(chambers || spigotColumn || x == 72 || c.alsoChanged.count({x, y}))
                << c.frame->name << " changes (" << x << ", " << y << ")";
        }
        // The loop above only permits these pixels to change; this one demands it.
        for (const auto& px : c.alsoChanged)
            EXPECT_TRUE(changed.count(px)) << c.frame->name << " leaves (" << px.first << ", " << px.second << ")";
    }
}

// ---------------------------------------------------------------------------
// The clutch.

constexpr int kFaces[13] = {17, 20, 24, 30, 38, 48, 61, 74, 84, 92, 98, 102, 105};

// The faces mirror about column 61 (17 with 105, 20 with 102), and each is 12 rows tall. The upper
// ones stay on rows 24 to 35 and the lower ones drop with the stage, to rows 38 to 49 in frame 4.
// Equal columns in all stages show that the ring moves without turning.
TEST(HousingClutch, ToothFacesStandOnTheSameColumnsInAllSix) {
    for (const Picture& p : kAll) {
        const int d = kRows[p.stage].d;
        for (int f : kFaces) {
            // At rest the middle face is black on these rows and is checked like the others.
            if (f == kAxis && d > 0) continue;  // the centre line runs there in the frames
            for (int v = 24; v <= 35; ++v) EXPECT_EQ(p.at(f, v), kBlack) << "upper face " << Where(p, f, v);
            for (int v = 24 + d; v <= 35 + d; ++v) EXPECT_EQ(p.at(f, v), kBlack) << "lower face " << Where(p, f, v);
        }
    }
}

// There are twelve teeth to thirteen faces, since the last face at column 105 has no tooth to its
// right.
TEST(HousingClutch, LowerTeethHaveTheirApexesNextToTheirFaces) {
    // Apex rows at rest by the gap to the next face: 26 for 10 and 13, 27 for 6 and 8,
    // 29 for 4 and 30 for 3; the apex lies just right of the face, under the flank.
    struct Tooth {
        int face, apex;
    };
    const Tooth teeth[] = {{17, 30}, {20, 29}, {24, 27}, {30, 27}, {38, 26}, {48, 26},
                           {61, 26}, {74, 26}, {84, 27}, {92, 27}, {98, 29}, {102, 30}};
    for (const Picture& p : kAll) {
        const int d = kRows[p.stage].d;
        for (const Tooth& t : teeth) {
            // The tooth at face 48 has its apex at (49, 26) at rest and at (49, 40) in frame 4,
            // with the black flank one row above it. The middle tooth's apex is in column 62,
            // clear of the centre line.
            EXPECT_EQ(p.at(t.face + 1, t.apex + d), kMagenta) << "apex " << Where(p, t.face + 1, t.apex + d);
            EXPECT_EQ(p.at(t.face + 1, t.apex + d - 1), kBlack) << "flank " << Where(p, t.face + 1, t.apex + d - 1);
            // Does not add d, because the upper ring stays where it is.
            EXPECT_EQ(p.at(t.face + 1, 23), kGrey) << "upper tooth " << Where(p, t.face + 1, 23);
        }
    }
}

// At rest no white may show between the rings; in the frames the height of the gap is measured.
TEST(HousingClutch, RingsMeshAtRestAndPartByTheStage) {
    for (const Picture& p : kAll) {
        const int d = kRows[p.stage].d;
        if (d == 0) {
            // Handled apart because the gap formula below would give -1 for d = 0.
            for (int v = 24; v <= 35; ++v)
                for (int u = 16; u <= 106; ++u) EXPECT_NE(p.at(u, v), kWhite) << "mesh " << Where(p, u, v);
            continue;
        }
        // Under the two widest teeth the flank is one pixel per column: white between
        // the rings is d - 1 rows tall there.
        for (int u = 49; u <= 73; ++u) {
            if (u == kAxis) continue;
            int white = 0;
            // The two flanks are black lines of the same shape, d rows apart, so d - 1 rows lie
            // between them: 2 white rows in frame 1 and 13 in frame 4.
            for (int v = 24; v <= 35 + d; ++v) white += p.at(u, v) == kWhite;
            EXPECT_EQ(white, d - 1) << p.name << " column " << u;
        }
    }
    // Full press: rows 36 and 37 white from side to side but for the side lines and the centre line.
    const Picture& f4 = kFrames[3];
    // With d = 14 the upper teeth end on row 35 and the lower ones begin on row 38, so these two
    // rows are clear of both.
    for (int v = 36; v <= 37; ++v) {
        EXPECT_EQ(f4.at(15, v), kBlack) << Where(f4, 15, v);
        EXPECT_EQ(f4.at(107, v), kBlack) << Where(f4, 107, v);
        for (int u = 16; u <= 106; ++u)
            if (u != kAxis) {
                EXPECT_EQ(f4.at(u, v), kWhite) << Where(f4, u, v);
            }
    }
}

// Ties the lower ring's outline to the table and shows how its two sides differ: the left line
// breaks open between the rings, while the right one runs through.
TEST(HousingClutch, LowerRingSidesAndBottomEdgeFollowTheStage) {
    for (const Picture& p : kAll) {
        const StageRows& r = kRows[p.stage];
        // The axis is included here, because the centre line is interrupted by the black bottom
        // edge in all six pictures.
        for (int u = 15; u <= 107; ++u) EXPECT_EQ(p.at(u, r.ringBottom), kBlack) << "bottom edge " << Where(p, u, r.ringBottom);
        for (int v = 22 + r.d; v <= r.ringBottom; ++v) {
            EXPECT_EQ(p.at(15, v), kBlack) << "left side " << Where(p, 15, v);
            EXPECT_EQ(p.at(107, v), kBlack) << "right side " << Where(p, 107, v);
        }
        // Empty for d = 0 and d = 3, where the lower side line starts at row 25 at the latest and
        // joins the upper one, which ends on row 24. In frame 2 the gap is rows 25 to 28.
        for (int v = 25; v <= 21 + r.d; ++v) EXPECT_EQ(p.at(15, v), kWhite) << "left side gap " << Where(p, 15, v);
        for (int v = 22; v <= r.ringBottom; ++v) EXPECT_EQ(p.at(107, v), kBlack) << "right side " << Where(p, 107, v);
        for (int u = 16; u <= 106; ++u)
            if (u != kAxis) {
                EXPECT_EQ(p.at(u, r.ringBottom - 1), kMagenta) << "ring body " << Where(p, u, r.ringBottom - 1);
            }
    }
}

// The moving parts move straight down: pixel for pixel the rest picture's, d rows lower.
TEST(HousingClutch, MovingPartsAreTheRestPartsLoweredWithoutTurning) {
    // Compares with the drawn picture and not with tables, so it also covers the shapes between
    // the sampled pixels.
    for (const Picture& f : kFrames) {
        const int d = kRows[f.stage].d;
        // The lower ring: its magenta above the shaft, column by column.
        for (int u = 16; u <= 106; ++u) {
            if (u == kAxis) continue;
            for (int v = 19; v <= 41 + d; ++v) {
                // Pixels that would come from above row 19 must not be magenta. Only magenta is
                // compared, because black outlines also belong to the upper ring, which does not
                // move.
                const bool restMagenta = v - d >= 19 && kDrawn.at(u, v - d) == kMagenta;
                EXPECT_EQ(f.at(u, v) == kMagenta, restMagenta) << Where(f, u, v);
            }
        }
        // The spigot below the chamber floor.
        for (int u = 50; u <= 72; ++u) {
            if (u == kAxis) continue;
            // Starts at 93 + d so that the source row is never above 93, where shaft and spring
            // would come into the comparison. In frame 4, rows 107 to 123 are compared with rest
            // rows 93 to 109.
            for (int v = 93 + d; v <= 123; ++v) EXPECT_EQ(f.at(u, v), kDrawn.at(u, v - d)) << Where(f, u, v);
        }
    }
}

// ---------------------------------------------------------------------------
// Shaft, spigot, bore.

TEST(HousingShaft, ShoulderSpigotEndAndBoreRowsFollowTheStage) {
    // Where a band may pass in front of the shaft the pixel is skipped, not expected to be a
    // spring colour, so these checks say nothing about the bands themselves.
    for (const Picture& p : kAll) {
        const StageRows& r = kRows[p.stage];
        // The shoulder line and the shaft's edges, wherever the spring's bands cannot cover them.
        for (int u = 41; u <= 81; ++u)
            if (u != kAxis && !BandMayCover(p.stage, u, r.shoulder)) {
                EXPECT_EQ(p.at(u, r.shoulder), kBlack) << "shoulder " << Where(p, u, r.shoulder);
            }
        for (int u : {41, 81}) {
            for (int v = r.shaftTop; v <= r.shoulder; ++v)
                if (!BandMayCover(p.stage, u, v)) {
                    EXPECT_EQ(p.at(u, v), kBlack) << "shaft edge " << Where(p, u, v);
                }
            // Below the shoulder the shaft's edge columns are empty down to the chamber floor; in
            // frame 4 that is row 92 alone.
            for (int v = r.shoulder + 1; v <= 92; ++v)
                if (!BandMayCover(p.stage, u, v)) {
                    EXPECT_EQ(p.at(u, v), kWhite) << "below the shoulder " << Where(p, u, v);
                }
        }
        // The spigot down to its end line, the bore white below it.
        for (int v = 93; v <= 123; ++v) {
            // The black side lines at columns 50 and 72 run the full way, so they do not show
            // where the spigot ends; the columns between them do.
            EXPECT_EQ(p.at(50, v), kBlack) << Where(p, 50, v);
            EXPECT_EQ(p.at(72, v), kBlack) << Where(p, 72, v);
        }
        int white = 0;
        for (int u = 51; u <= 71; ++u) {
            if (u == kAxis) continue;
            EXPECT_EQ(p.at(u, r.spigotEnd), kBlack) << "spigot end " << Where(p, u, r.spigotEnd);
            for (int v = 93; v < r.spigotEnd; ++v) EXPECT_EQ(p.at(u, v), kMagenta) << "spigot " << Where(p, u, v);
            for (int v = r.boreWhiteFirst; v <= 123; ++v) EXPECT_EQ(p.at(u, v), kWhite) << "bore " << Where(p, u, v);
        }
        // Column 55 is one sample inside the bore, away from the centre line. Its 31 rows are 12 +
        // d of spigot, one end line and 18 - d white ones, so the count ties the table's last bore
        // column to the picture.
        for (int v = 93; v <= 123; ++v) white += p.at(55, v) == kWhite;
        EXPECT_EQ(white, r.boreWhiteRows) << p.name;
    }
}

// ---------------------------------------------------------------------------
// Coil spring.

// A 7 x 7 wire circle's rows: half-width of the black ring, about a brown fill.
constexpr int kCircleHalfWidth[7] = {1, 2, 3, 3, 3, 2, 1};

// Draws the expected circle from its half-widths and compares it with the picture, then checks the
// white around it, so that a circle that is too large or has shifted fails as well.
TEST(HousingSpring, WholeWireCirclesSitOnTheirCentres) {
    for (const Picture& p : kAll) {
        const Spring& s = kSprings[p.stage];
        for (int side = 0; side < 2; ++side)
            for (const Circle& c : side == 0 ? s.left : s.right) {
                if (!c.whole) continue;
                // The outer six columns: the band joins the circle on its inner side.
                const int outward = side == 0 ? -1 : 1;
                for (int row = 0; row < 7; ++row) {
                    const int v = c.v - 3 + row, h = kCircleHalfWidth[row];
                    for (int k = -3; k <= 2; ++k) {
                        const int u = c.u - outward * k;  // k = -3 is the outer edge column
                        const int off = std::abs(u - c.u);
                        // White beyond the half-width, black on the top and bottom rows and at the
                        // half-width itself, brown within. For the circle at (33, 48), row 46 has
                        // half-width 2: white at 30, black at 31, brown from 32 to 34 and black at
                        // 35.
                        const Rgb want = off > h ? kWhite
                                         : (row == 0 || row == 6 || off == h) ? kBlack
                                                                               : kBrown;
                        EXPECT_EQ(p.at(u, v), want) << "circle at (" << c.u << ", " << c.v << ") " << Where(p, u, v);
                    }
                }
                for (int v = c.v - 3; v <= c.v + 3; ++v)
                    EXPECT_EQ(p.at(c.u + 4 * outward, v), kWhite) << "beside circle " << Where(p, c.u + 4 * outward, v);
                for (int u = c.u - 1; u <= c.u + 1; ++u) {
                    // A circle may touch the ring. In frame 3 the top left circle is centred on
                    // row 55, so the row above it is 51, the ring's black bottom edge, and must
                    // not be expected white.
                    if (c.v - 4 > kRows[p.stage].ringBottom) {
                        EXPECT_EQ(p.at(u, c.v - 4), kWhite) << "above circle " << Where(p, u, c.v - 4);
                    }
                    EXPECT_EQ(p.at(u, c.v + 4), kWhite) << "below circle " << Where(p, u, c.v + 4);
                }
            }
    }
}

// The rows follow from the centre and the ring. The top right circle at rest is centred on row 39
// and spans rows 36 to 42, of which the ring hides all down to row 41, leaving the 3-pixel bottom
// row. In frame 1 it spans 40 to 46 and the ring ends at 44, so two rows show.
TEST(HousingSpring, CutAndHiddenCirclesShowTheirStatedRows) {
    struct Case {
        const Picture* picture;
        int u, v;
        Rgb colour;
        const char* what;
    };
    const Case cases[] = {
        {&kDrawn, 87, 42, kWhite, "top right circle, only its lowest row"},
        {&kDrawn, 88, 42, kBlack, "top right circle, only its lowest row"},
        {&kDrawn, 89, 42, kBlack, "top right circle, only its lowest row"},
        {&kDrawn, 90, 42, kBlack, "top right circle, only its lowest row"},
        {&kDrawn, 91, 42, kWhite, "top right circle, only its lowest row"},
        {&kFrames[0], 87, 45, kBlack, "top right circle, two rows"},
        {&kFrames[0], 89, 45, kBrown, "top right circle, two rows"},
        {&kFrames[0], 91, 45, kBlack, "top right circle, two rows"},
        {&kFrames[0], 88, 46, kBlack, "top right circle, two rows"},
        {&kFrames[0], 90, 46, kBlack, "top right circle, two rows"},
        {&kFrames[0], 89, 47, kWhite, "below the top right circle"},
        {&kFrames[3], 34, 59, kBlack, "top left circle cut by the ring, its bottom row"},
        {&kFrames[3], 34, 60, kWhite, "below the top left circle"},
        {&kFrames[3], 31, 56, kBlack, "top left circle cut by the ring, its middle row"},
        {&kDrawn, 33, 87, kWhite, "above the cut circle (rows 88 to 91)"},
        {&kDrawn, 33, 88, kBlack, "top of the cut circle"},
        {&kFrames[1], 33, 88, kWhite, "above the cut circle (rows 89 to 91)"},
        {&kFrames[1], 33, 89, kBlack, "top of the cut circle"},
        {&kFrames[3], 34, 87, kWhite, "above the cut circle (rows 88 to 91)"},
        {&kFrames[3], 34, 88, kBlack, "top of the cut circle"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.picture->at(c.u, c.v), c.colour) << c.what << ": " << Where(*c.picture, c.u, c.v);
    // At rest the cut circle's foot row is black from u 30 to 35.
    for (const Picture* p : {&kDrawn, &kRestFrame})
        for (int u = 30; u <= 35; ++u) EXPECT_EQ(p->at(u, 91), kBlack) << "spring foot " << Where(*p, u, 91);
}

// Spring pixels: brown anywhere, or black beside the shaft.
bool IsSpring(const Picture& p, int u, int v) {
    const Rgb c = p.at(u, v);
    // Black between columns 41 and 81 may be the shaft's edge or shoulder, so only brown counts
    // there. Columns 15 and 107 are the ring's side lines.
    return c == kBrown || (c == kBlack && (u < 41 || u > 81) && u > 15 && u < 107);
}

// Finds the spring's extent from the pixels, independently of the circle table, and compares it
// with kRows.
TEST(HousingSpring, RunsFromUnderTheRingDownToTheFoot) {
    for (const Picture& p : kAll) {
        const StageRows& r = kRows[p.stage];
        // With no spring pixel at all these stay at -1 and the comparisons below fail.
        int top = -1, bottom = -1;
        for (int v = r.ringBottom + 1; v <= 92; ++v)
            for (int u = 27; u <= 95; ++u)
                if (IsSpring(p, u, v)) {
                    // Rows are scanned from top to bottom, so the first hit is the top and the
                    // last hit the bottom.
                    if (top < 0) top = v;
                    bottom = v;
                }
        EXPECT_EQ(top, r.springTop) << p.name;
        EXPECT_EQ(bottom - top + 1, r.springHeight) << p.name;
        EXPECT_EQ(bottom, 91) << p.name;
        // The four bands cross the shaft, each one in front of it.
        int bands = 0;
        // Counts the changes to brown going down column 70, which lies inside the shaft and off
        // the centre line. The first step compares with the ring's black bottom edge, so a band
        // starting right under the ring is counted too.
        for (int v = r.springTop; v <= 91; ++v)
            bands += p.at(70, v) == kBrown && p.at(70, v - 1) != kBrown;
        EXPECT_EQ(bands, 4) << p.name;
    }
}

// ---------------------------------------------------------------------------
// Centre line.

struct AxisRun {
    int v0, v1;
    Rgb colour;
};

// Checks just the rows listed. Rows between the runs are left open, such as 37 to 39 at rest, so a
// new run has to be added if they come to matter.
void ExpectAxis(const Picture& p, std::initializer_list<AxisRun> runs) {
    for (const AxisRun& r : runs)
        for (int v = r.v0; v <= r.v1; ++v)
            EXPECT_EQ(p.at(kAxis, v), r.colour) << "centre line " << Where(p, kAxis, v) << " is " << Name(p.at(kAxis, v));
}

// The fixed rows are listed exactly, while the dashes over the shaft and spring are held only to a
// range of lengths.
TEST(HousingCentreLine, AtRest) {
    for (const Picture* p : {&kDrawn, &kRestFrame}) {
        ExpectAxis(*p, {{0, 0, kBlue},   {1, 2, kGrey},    {3, 13, kBlue},  {14, 22, kGrey},
                        {23, 23, kBlue}, {24, 35, kBlack}, {36, 36, kBlue}, {40, 40, kBlue},
                        {41, 41, kBlack}, {77, 77, kBlack}, {92, 124, kBlue}});
        // Rows 42 to 91: blue dashes 3 to 5 rows long with gaps of 1 to 4 rows; the last
        // dash may run on into the solid line below.
        std::vector<std::pair<bool, int>> runs;  // (blue, length)
        for (int v = 42; v <= 91; ++v) {
            const bool blue = p->at(kAxis, v) == kBlue;
            // Neighbouring rows of the same kind are gathered into one run, so runs alternate
            // between blue and not blue.
            if (runs.empty() || runs.back().first != blue)
                runs.push_back({blue, 1});
            else
                ++runs.back().second;
        }
        // Nine alternating runs mean at least four dashes. Without this, a column of one solid
        // colour could pass the length checks below.
        ASSERT_GE(runs.size(), 9u) << p->name;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto [blue, length] = runs[i];
            // The last run is exempt if it is blue, because its real end lies beyond row 91 and
            // its length here says nothing.
            if (blue && i + 1 < runs.size()) {
                EXPECT_TRUE(length >= 3 && length <= 5) << p->name << " dash " << i << " is " << length << " rows";
            }
            if (!blue) {
                EXPECT_TRUE(length >= 1 && length <= 4) << p->name << " gap " << i << " is " << length << " rows";
            }
        }
    }
}

// The centre line is where the frames do not simply lower the rest picture: parts of the rest line
// remain in view above the lowered one. In frame 1 the rest dash on rows 3 to 13 and the lowered
// one on rows 6 to 16 merge into one blue run from 3 to 16.
TEST(HousingCentreLine, InTheFrames) {
    // Frame 1: the rest dash and dot stay, beside the lowered ones.
    ExpectAxis(kFrames[0], {{3, 16, kBlue}, {17, 22, kGrey}, {23, 23, kBlue}, {24, 25, kBlack}, {26, 26, kBlue}, {27, 38, kBlack},
                            {39, 39, kBlue}, {43, 43, kBlue}, {44, 91, kBlack}});
    // Frames 2 to 4: blue from row 3 down to row 4, 8 and 11, black down to the lowered
    // dash and between it and the lowered dot.
    struct Case {
        const Picture* frame;
        // Last row of what remains of the rest dash, which differs by frame and does not follow
        // from d.
        int blueTo;
    };
    for (const Case& c : {Case{&kFrames[1], 4}, Case{&kFrames[2], 8}, Case{&kFrames[3], 11}}) {
        const int d = kRows[c.frame->stage].d;
        // For frame 2, with d = 7, this gives blue on rows 3 to 4, black on 5 to 9, the lowered
        // dash on 10 to 20, black on 21 to 29 and the dot on row 30. Dash and dot are the rest
        // picture's rows 3 to 13 and 23 plus d.
        ExpectAxis(*c.frame, {{3, c.blueTo, kBlue},
                              {c.blueTo + 1, 2 + d, kBlack},
                              {3 + d, 13 + d, kBlue},
                              {14 + d, 22 + d, kBlack},
                              {23 + d, 23 + d, kBlue},
                              {24 + d, 35 + d, kBlack},
                              {36 + d, 36 + d, kBlue},
                              {40 + d, 40 + d, kBlue},
                              {41 + d, 85, kBlack}});
    }
    for (const Picture& f : kFrames) {
        EXPECT_EQ(f.at(kAxis, 0), kBlue) << f.name;
        EXPECT_EQ(f.at(kAxis, 124), kBlue) << f.name;
        // Only the two possible colours are required here, not a dash pattern. Magenta may show
        // through in this column, which is why the spigot and bore checks skip it.
        for (int v = 92; v <= 123; ++v) {
            const Rgb c = f.at(kAxis, v);
            EXPECT_TRUE(c == kBlue || c == kMagenta) << Where(f, kAxis, v) << " is " << Name(c);
        }
    }
}

}  // namespace
