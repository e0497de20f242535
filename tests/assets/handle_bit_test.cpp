// The wing handle, the shaft with its marks, the centre line and the bit in the
// built picture sheet: every row of the visible area outside the housing area
// against the drawing's own tables, and what the handle copies of the press and
// release sequences rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "artifacts.hpp"
#include "palette.hpp"

namespace {

using assets::Image;
using assets::Rgb;
using namespace expected;


// Columns 0 to 145 and rows 0 to 449 are all that these tests compare; the helpers below take the
// two sizes as loop limits, so sheet pixels beyond them go unchecked.
constexpr int kVisibleWidth = 146;
constexpr int kVisibleHeight = 450;

// Turns a colour into text so that a failed comparison prints a word instead of raw bytes. A
// colour missing from the table comes out as its three components, so an unexpected shade still
// shows its value in the message.
std::string Name(Rgb c) {
    struct Named {
        Rgb c;
        const char* name;
    };
    static const Named names[] = {{kWhite, "white"},   {kGrey, "grey"},   {kMagenta, "magenta"}, {kBlue, "blue"},
                                  {kBlack, "black"},   {kOrange, "orange"}, {kRed, "red"},
                                  {{192, 192, 192}, "light grey"}, {{128, 64, 0}, "brown"}};
    for (const Named& n : names)
        if (n.c == c) return n.name;
    std::ostringstream out;
    out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
    return out.str();
}

// The axis is column 72, which maps to itself; column 10 maps to 134 and 31 to 113. Column 145
// would map to -1, so callers that look up the mirror pixel stop at 144.
int Mirror(int x) { return 144 - x; }

// Inclusive column run on one row.
struct Cols {
    // Both ends belong to the run. A run with x0 greater than x1 is empty, and the tables write
    // {1, 0} where a row has nothing of a colour.
    int x0, x1;
};

// The expected picture of one band of rows, painted from the tables of a test onto white.
class Expected {
public:
    // Everything starts white, so a pixel that a test leaves unpainted is a claim that the sheet
    // is white there.
    Expected() : image_(kVisibleWidth, kVisibleHeight, kWhite) {}

    // Later calls overwrite earlier ones, so tests paint from the back of the drawing to the
    // front. An empty run paints nothing.
    void Paint(int y, Cols run, Rgb c) {
        for (int x = run.x0; x <= run.x1; ++x) image_.set(x, y, c);
    }
    // Mirroring reverses left and right, so the ends swap to keep the run in ascending order: {31,
    // 41} becomes {103, 113}. Unswapped ends would give an empty run and leave the right side
    // unpainted.
    void PaintMirrored(int y, Cols run, Rgb c) {
        Paint(y, run, c);
        Paint(y, {Mirror(run.x1), Mirror(run.x0)}, c);
    }
    void Pixel(int x, int y, Rgb c) { image_.set(x, y, c); }
    Rgb at(int x, int y) const { return image_.at(x, y); }

    // Compares whole rows y0 to y1 (all columns of the visible area) with the sheet.
    void ExpectRows(const Image& sheet, int y0, int y1) const { ExpectBox(sheet, 0, y0, kVisibleWidth - 1, y1); }

    // Makes one expectation for the whole box, bounds inclusive, instead of one per pixel, so a
    // shifted shape gives one readable failure with a total.
    void ExpectBox(const Image& sheet, int x0, int y0, int x1, int y1) const {
        int wrong = 0;
        std::ostringstream first;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (sheet.at(x, y) != image_.at(x, y)) {
                    // The increment sits in the condition so that every mismatch is counted, while
                    // only the first twelve are listed.
                    if (++wrong <= 12)
                        first << "\n  (" << x << ", " << y << ") is " << Name(sheet.at(x, y)) << ", expected "
                              << Name(image_.at(x, y));
                }
        EXPECT_EQ(wrong, 0) << "pixels differing in x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1
                            << first.str();
    }

private:
    Image image_;
};

// ---------------------------------------------------------------------------
// Wing handle

// Rows 10 to 23 of the left lobe; the right lobe is the mirror image.
struct LobeTopRow {
    // Within the left lobe, black holds the outline runs and orange the fill between them. On row
    // 11 black covers 28 to 30 and 42 to 44, and orange exactly the gap, 31 to 41.
    int y;
    std::vector<Cols> black;
    std::vector<Cols> orange;
};
const LobeTopRow kLobeTopRows[] = {
    {10, {{31, 41}}, {}},
    {11, {{28, 30}, {42, 44}}, {{31, 41}}},
    {12, {{26, 27}, {45, 46}}, {{28, 44}}},
    {13, {{24, 25}, {47, 48}}, {{26, 46}}},
    {14, {{23, 23}, {49, 49}}, {{24, 48}}},
    {15, {{21, 22}, {50, 51}}, {{23, 49}}},
    {16, {{20, 20}, {52, 52}}, {{21, 51}}},
    {17, {{18, 19}, {53, 54}}, {{20, 52}}},
    {18, {{17, 17}, {55, 55}}, {{18, 54}}},
    {19, {{17, 17}, {55, 55}}, {{18, 54}}},
    {20, {{16, 16}, {56, 56}}, {{17, 55}}},
    {21, {{15, 15}, {57, 57}}, {{16, 56}}},
    {22, {{15, 15}, {57, 57}}, {{16, 56}}},
    {23, {{14, 14}, {58, 58}}, {{15, 57}}},
};

TEST(HandleDrawing, LobeTopsAreTheRowTable) {
    const Image sheet = testing_support::BuiltSheet();
    Expected expected;
    for (const LobeTopRow& row : kLobeTopRows) {
        for (Cols run : row.black) expected.PaintMirrored(row.y, run, kBlack);
        for (Cols run : row.orange) expected.PaintMirrored(row.y, run, kOrange);
    }
    // Whole rows are compared, so this also demands white between the two lobes and in both side
    // margins.
    expected.ExpectRows(sheet, 10, 23);
}

// Left half of the outline below row 23, as (rows y0..y1, columns x0..x1).
struct Span {
    int y0, y1, x0, x1;
};
// The spans cover rows 24 to 73 without a gap or overlap, and the fill loop in the test below runs
// off this table. A row left out here would get neither outline nor orange.
const Span kOuterEdge[] = {
    {24, 25, 13, 13}, {26, 27, 12, 12}, {28, 30, 11, 11}, {31, 41, 10, 10}, {42, 44, 11, 11}, {45, 46, 12, 12},
    {47, 48, 13, 13}, {49, 49, 14, 14}, {50, 51, 15, 15}, {52, 52, 16, 16}, {53, 54, 17, 17}, {55, 55, 18, 19},
    {56, 56, 20, 20}, {57, 57, 21, 22}, {58, 58, 23, 23}, {59, 59, 24, 25}, {60, 60, 26, 27}, {61, 61, 28, 30},
    {62, 62, 30, 31}, {63, 63, 32, 33}, {64, 64, 34, 35}, {65, 65, 36, 37}, {66, 66, 38, 39}, {67, 67, 40, 40},
    {68, 68, 41, 42}, {69, 69, 43, 44}, {70, 70, 45, 46}, {71, 71, 47, 48}, {72, 72, 49, 50}, {73, 73, 51, 51},
};
// The lobes are still apart on these four rows, so each has an inner edge as well. From row 28 the
// web joins them and only the outer edge is left.
const Span kInnerEdge[] = {{24, 25, 59, 59}, {26, 27, 60, 60}};

// Shaft head, rows 64 to 68, whole rows of the head.
struct HeadRow {
    // Unlike the lobe tables, these runs span both sides of the axis and are painted without
    // mirroring. Rows 64 and 68 are solid black, hence their empty magenta run.
    int y;
    std::vector<Cols> black;
    Cols magenta;
};
const HeadRow kShaftHead[] = {
    {64, {{56, 88}}, {1, 0}},
    {65, {{55, 55}, {89, 89}}, {56, 88}},
    {66, {{54, 54}, {90, 90}}, {55, 89}},
    {67, {{53, 53}, {91, 91}}, {54, 90}},
    {68, {{52, 92}}, {1, 0}},
};

// The bars are not symmetric as a set: {61, 62} mirrors to {82, 83}, but {67, 68} mirrors to {76,
// 77} while the bar there is {77, 78}. They are therefore painted as listed, and the symmetry test
// makes an exception for the middle three.
const Cols kBars[] = {{61, 62}, {67, 68}, {72, 73}, {77, 78}, {82, 83}};

// The edges at 52 and 92 lie 20 columns either side of the axis. This is the background for shaft
// rows, so call it before painting marks on the same row.
void PaintPlainShaft(Expected& expected, int y) {
    expected.Paint(y, {52, 52}, kBlack);
    expected.Paint(y, {53, 91}, kMagenta);
    expected.Paint(y, {92, 92}, kBlack);
}

// Builds the picture back to front: orange fill and outline, then the web's top edge, the shaft
// and finally the bars. The shaft must follow the fill because they overlap; on row 73 the fill
// runs from 52 to 92 and the shaft hides all of it.
TEST(HandleDrawing, OutlineFillWebBarsAndShaftHeadBelowTheLobeTops) {
    const Image sheet = testing_support::BuiltSheet();
    Expected expected;
    // Wing handle: orange inside the outline, one area from row 28 down.
    for (const Span& s : kOuterEdge)
        for (int y = s.y0; y <= s.y1; ++y) {
            // By default the fill runs to just inside the right outline; on row 28 that is 12 to
            // 132. Where an inner edge exists it stops short of it, so row 24 gets 14 to 58.
            int fillEnd = Mirror(s.x1 + 1);
            for (const Span& inner : kInnerEdge)
                if (y >= inner.y0 && y <= inner.y1) fillEnd = inner.x0 - 1;
            expected.Paint(y, {s.x1 + 1, fillEnd}, kOrange);
            // A fill cut short covers just the left lobe, so the right one needs its mirror image,
            // 86 to 130 on row 24. An uncut fill already reaches the right outline.
            if (fillEnd != Mirror(s.x1 + 1)) expected.Paint(y, {Mirror(fillEnd), Mirror(s.x1 + 1)}, kOrange);
            expected.PaintMirrored(y, {s.x0, s.x1}, kBlack);
        }
    for (const Span& s : kInnerEdge)
        for (int y = s.y0; y <= s.y1; ++y) expected.PaintMirrored(y, {s.x0, s.x1}, kBlack);
    // Closes the gap between the inner edges, which stand at 60 and 84 on the row above, and
    // replaces the orange painted on row 28 by the loop.
    expected.Paint(28, {61, 83}, kBlack);  // the web's top edge
    // Shaft head and shaft over the handle.
    for (const HeadRow& row : kShaftHead) {
        for (Cols run : row.black) expected.Paint(row.y, run, kBlack);
        expected.Paint(row.y, row.magenta, kMagenta);
    }
    for (int y = 69; y <= 73; ++y) PaintPlainShaft(expected, y);
    // Bars on top.
    for (Cols bar : kBars)
        for (int y = 54; y <= 63; ++y) expected.Paint(y, bar, kBlack);
    expected.ExpectRows(sheet, 24, 73);
}

// ---------------------------------------------------------------------------
// Shaft and its marks

struct Dash {
    int y;
    Cols run;
};
// The dashes mirror each other about column 72 except on row 80, where {68, 69} would need {75,
// 76} but the table has {73, 75}. The symmetry test lists that row as a band of its own.
const Dash kDashedArc[] = {
    {74, {53, 53}}, {75, {54, 55}}, {77, {58, 59}}, {78, {60, 61}}, {79, {63, 65}}, {80, {68, 69}},
    {80, {73, 75}}, {79, {79, 81}}, {78, {83, 84}}, {77, {85, 86}}, {75, {89, 90}}, {74, {91, 91}},
};
// The ring is centred on (72, 103) and spans columns 69 to 75 and rows 100 to 106; the white table
// fills its inside.
const Dash kRingBlack[] = {{100, {71, 73}}, {106, {71, 73}}, {101, {70, 70}}, {101, {74, 74}}, {105, {70, 70}},
                           {105, {74, 74}}, {102, {69, 69}}, {102, {75, 75}}, {103, {69, 69}}, {103, {75, 75}},
                           {104, {69, 69}}, {104, {75, 75}}};
const Dash kRingWhite[] = {{101, {71, 73}}, {105, {71, 73}}, {102, {70, 74}}, {103, {70, 74}}, {104, {70, 74}}};

// Each line is three rows thick. The middle row has its own run because it starts one column
// further left than the outer two, and on the short and middle lines also ends one column further
// right.
struct MarkerLine {
    const char* name;
    int y0;  // top row; the middle row is y0 + 1
    Cols middle;
    Cols outer;
};
const MarkerLine kMarkerLines[] = {
    {"short", 102, {71, 95}, {72, 94}},
    {"middle", 107, {50, 95}, {51, 94}},
    {"long", 112, {50, 134}, {51, 134}},
};

// The marks go over the shaft in layers, and the marker lines must come after the ring: the short
// one covers the ring's right side on rows 102 to 104, while the black at column 69 stays visible.
TEST(ShaftDrawing, ShaftArcRingMarkerLinesAndCentreLineDash) {
    const Image sheet = testing_support::BuiltSheet();
    Expected expected;
    for (int y = 74; y <= 138; ++y) PaintPlainShaft(expected, y);
    for (const Dash& d : kDashedArc) expected.Paint(d.y, d.run, kBlack);
    for (const Dash& d : kRingBlack) expected.Paint(d.y, d.run, kBlack);
    for (const Dash& d : kRingWhite) expected.Paint(d.y, d.run, kWhite);
    for (const MarkerLine& line : kMarkerLines) {
        expected.Paint(line.y0, line.outer, kRed);
        expected.Paint(line.y0 + 1, line.middle, kRed);
        expected.Paint(line.y0 + 2, line.outer, kRed);
    }
    // The dash stops at row 137, so row 138, the last one compared here, must show plain magenta
    // on the axis.
    for (int y = 131; y <= 137; ++y) expected.Pixel(72, y, kBlue);
    expected.ExpectRows(sheet, 74, 138);
}

// ---------------------------------------------------------------------------
// Bit

// Left outline: column 46 down to row 282, then one column further right every 8 rows
// (47 from row 283, 48 from 291, ...) until column 63 from row 411.
int LeftOutline(int y) {
    if (y < 283) return 46;
    // Integer division makes the steps: row 290 gives 47 + 7 / 8 = 47 and row 291 gives 48. Row
    // 411 reaches 63, and the cap below holds it there, since row 419 would otherwise give 64.
    const int column = 47 + (y - 283) / 8;
    return column < 63 ? column : 63;
}

// Right outline: column 99, then one column further left at each of these rows.
const int kRightSteps[] = {281, 289, 297, 304, 312, 320, 327, 335, 343, 350, 358, 366, 373, 381, 389, 396, 404, 412};
// Counts the steps already passed: row 300 is past 281, 289 and 297, so the column is 96. After
// all 18 steps it stays at 81. The steps are 8, 8 and 7 rows apart in turn, which a single
// division like the left side's would not give.
int RightOutline(int y) {
    int column = 99;
    for (int step : kRightSteps)
        if (y >= step) --column;
    return column;
}

// The upper end is the right-hand one, so xUpper is greater than xLower in each entry. The
// painting loop counts from xLower up to xUpper and relies on that, and FluteRow divides by their
// difference, which must not be zero.
struct Flute {
    int xUpper, yUpper, xLower, yLower;
};
const Flute kFlutes[] = {
    {97, 289, 48, 299}, {95, 304, 51, 315}, {93, 320, 53, 331}, {92, 334, 54, 347}, {90, 349, 57, 363},
    {87, 366, 59, 379}, {84, 381, 61, 395}, {82, 399, 63, 410}, {81, 412, 63, 421},
};

// The row of a flute in column x: nearest to the exact line, the upper row when halfway.
int FluteRow(const Flute& f, int x) {
    // For the ninth flute in column 72 this is 412 + (9 * -9) / -18 = 416.5, a tie that yields row
    // 416; column 71 gives exactly 417.
    const double exact = f.yUpper + double(f.yLower - f.yUpper) * (x - f.xUpper) / (f.xLower - f.xUpper);
    const double below = std::floor(exact);
    // The small tolerance keeps a tie on the upper row even if floating-point rounding leaves its
    // fraction slightly above one half.
    return int(exact - below > 0.5 + 1e-9 ? below + 1 : below);
}

struct RowRange {
    int y0, y1;
};
// Rows 275 to 284 and 417 to 421 are the gaps, where column 72 shows the grey body.
const RowRange kBitCentreDashes[] = {{264, 274}, {285, 416}, {422, 437}};

// Flutes go on after body and outline because some reach past the outline: the first ends at
// column 48 on row 299, where the outline is at 49. The centre line follows, and row 428, which
// belongs to neither body nor point, is filled by the cross line.
TEST(BitDrawing, BodyOutlineFlutesCentreLineCrossLineAndPoint) {
    const Image sheet = testing_support::BuiltSheet();
    Expected expected;
    for (int y = 264; y <= 427; ++y) {
        expected.Paint(y, {LeftOutline(y), RightOutline(y)}, kGrey);
        expected.Pixel(LeftOutline(y), y, kBlue);
        expected.Pixel(RightOutline(y), y, kBlue);
    }
    for (int k = 0; k <= 8; ++k) {  // the point, rows 429 to 437
        const int y = 429 + k;
        // The sides are blue on rows 429, 436 and 437 and black on the six rows between. At k = 8
        // both sides meet in column 72, the tip.
        const Rgb side = (k == 0 || k >= 7) ? kBlue : kBlack;
        expected.Paint(y, {64 + k, 80 - k}, kGrey);
        expected.Pixel(64 + k, y, side);
        expected.Pixel(80 - k, y, side);
    }
    for (const Flute& f : kFlutes)
        for (int x = f.xLower; x <= f.xUpper; ++x) expected.Pixel(x, FluteRow(f, x), kBlue);
    for (const RowRange& dash : kBitCentreDashes)
        for (int y = dash.y0; y <= dash.y1; ++y) expected.Pixel(72, y, kBlue);
    expected.Paint(428, {47, 102}, kBlue);
    expected.ExpectRows(sheet, 264, 437);
}

// Where a flute's exact line passes halfway between two rows it takes the upper row;
// the row below shows the body (or the centre line's gap).
struct TieCase {
    // Counts from 1 and serves only the failure message; it does not index kFlutes.
    int flute;
    int x, upperRow;
};
const TieCase kTies[] = {
    {9, 72, 416},  // on the axis: row 417 below it lies in the centre line's gap
    {9, 70, 417}, {9, 64, 420}, {2, 61, 312}, {2, 93, 304}, {3, 73, 325}, {4, 73, 340}, {6, 73, 372},
};

// The rows are written out instead of computed with FluteRow, so a wrong rounding rule in that
// helper cannot make this test agree with it.
TEST(BitDrawing, FluteTiesTakeTheUpperRow) {
    const Image sheet = testing_support::BuiltSheet();
    for (const TieCase& t : kTies) {
        EXPECT_EQ(Name(sheet.at(t.x, t.upperRow)), "blue") << "flute " << t.flute << " at x " << t.x;
        EXPECT_EQ(Name(sheet.at(t.x, t.upperRow + 1)), "grey") << "below flute " << t.flute << " at x " << t.x;
    }
}

// ---------------------------------------------------------------------------
// Single pixels the drawing's description names, and where colours may occur

struct StatedPixel {
    // These points are checked straight against the sheet, without the Expected painter, so they
    // still hold the drawing in place if a table and its painting code go wrong together. Entries
    // may share a description; the message adds the coordinates.
    const char* what;
    int x, y;
    Rgb c;
};
const StatedPixel kStatedPixels[] = {
    {"left lobe touches the top edge", 31, 10, kBlack},   {"left lobe touches the top edge", 41, 10, kBlack},
    {"right lobe touches the top edge", 103, 10, kBlack}, {"right lobe touches the top edge", 113, 10, kBlack},
    {"left of the top run", 30, 10, kWhite},              {"between the lobes on row 10", 72, 10, kWhite},
    {"left lobe touches the side", 10, 31, kBlack},       {"left lobe touches the side", 10, 41, kBlack},
    {"right lobe touches the side", 134, 31, kBlack},     {"right lobe touches the side", 134, 41, kBlack},
    {"above the side contact", 10, 30, kWhite},           {"below the side contact", 10, 42, kWhite},
    {"between the lobes above the web", 72, 27, kWhite},  {"web top edge", 61, 28, kBlack},
    {"web top edge", 83, 28, kBlack},                     {"orange below the web top", 72, 29, kOrange},
    {"web lower edge starts", 29, 61, kBlack},            {"web lower edge ends", 51, 73, kBlack},
    {"web lower edge ends", 93, 73, kBlack},              {"orange beside the shaft", 51, 72, kOrange},
    {"orange beside the shaft", 45, 69, kOrange},         {"nothing beside the shaft below", 51, 74, kWhite},
    {"orange beside the shaft head", 55, 64, kOrange},    {"shaft head side", 53, 67, kBlack},
    {"short marker line over the ring", 71, 103, kRed},   {"ring left of the short line", 69, 103, kBlack},
    {"long marker line at the block edge", 134, 112, kRed}, {"long marker line at the block edge", 134, 114, kRed},
    {"right of the block", 135, 113, kWhite},             {"shaft below the handle block", 52, 120, kBlack},
    {"centre line gap on the shaft", 72, 138, kMagenta},  {"first bit row", 46, 264, kBlue},
    {"first bit row", 99, 264, kBlue},                    {"flute 1 outside the outline", 48, 299, kBlue},
    {"left of flute 1's end", 47, 299, kWhite},           {"flute 4 outside the outline", 54, 347, kBlue},
    {"left of flute 4's end", 53, 347, kWhite},           {"centre line gap in the bit", 72, 280, kGrey},
    {"centre line gap in the bit", 72, 419, kGrey},       {"cross line end", 102, 428, kBlue},
    {"black side of the point", 65, 430, kBlack},         {"black side of the point", 74, 435, kBlack},
    {"tip", 72, 437, kBlue},                              {"below the tip", 72, 438, kWhite},
};

TEST(HandleAndBitLayout, StatedPixels) {
    const Image sheet = testing_support::BuiltSheet();
    for (const StatedPixel& p : kStatedPixels)
        EXPECT_EQ(Name(sheet.at(p.x, p.y)), Name(p.c)) << p.what << " at (" << p.x << ", " << p.y << ")";
}

// The excluded area is columns 11 to 133 and rows 139 to 263, both ends included. Handle, shaft
// and bit rows lie above or below it.
bool OutsideHousingArea(int x, int y) { return !(x >= 11 && x <= 133 && y >= 139 && y <= 263); }

// Bounding box of the pixels of the visible area outside the housing area that match.
struct Box {
    int x0, y0, x1, y1;
};
template <typename Pred>
Box BoundingBox(const Image& sheet, int yFrom, int yTo, Pred match) {
    // The box starts inside out so that the first match sets all four sides. With no match it is
    // returned as it is, with -1 for the far corner, and fails against each case below.
    Box box{kVisibleWidth, kVisibleHeight, -1, -1};
    for (int y = yFrom; y <= yTo; ++y)
        for (int x = 0; x < kVisibleWidth; ++x)
            if (OutsideHousingArea(x, y) && match(sheet.at(x, y))) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y)};
            }
    return box;
}

TEST(HandleAndBitLayout, ColoursAndDrawnPixelsKeepToTheirBoxes) {
    struct Case {
        const char* what;
        int yFrom, yTo;
        bool (*match)(Rgb);
        Box box;
    };
    // The limits follow from the shapes: orange starts at row 11 because row 10 is all outline,
    // and ends at row 72 because the shaft hides the fill on row 73. The bit's right limit, 102,
    // comes from the cross line, not from the body.
    const Case cases[] = {
        {"drawn pixels", 0, kVisibleHeight - 1, [](Rgb c) { return c != kWhite; }, {10, 10, 134, 437}},
        {"handle block", 10, 119, [](Rgb c) { return c != kWhite; }, {10, 10, 134, 119}},
        {"shaft alone", 120, 138, [](Rgb c) { return c != kWhite; }, {52, 120, 92, 138}},
        {"bit", 264, 437, [](Rgb c) { return c != kWhite; }, {46, 264, 102, 437}},
        {"orange", 0, kVisibleHeight - 1, [](Rgb c) { return c == kOrange; }, {11, 11, 133, 72}},
        {"red", 0, kVisibleHeight - 1, [](Rgb c) { return c == kRed; }, {50, 102, 134, 114}},
        {"blue above the housing", 0, 138, [](Rgb c) { return c == kBlue; }, {72, 131, 72, 137}},
    };
    const Image sheet = testing_support::BuiltSheet();
    for (const Case& c : cases) {
        const Box box = BoundingBox(sheet, c.yFrom, c.yTo, c.match);
        EXPECT_EQ(box.x0, c.box.x0) << c.what;
        EXPECT_EQ(box.y0, c.box.y0) << c.what;
        EXPECT_EQ(box.x1, c.box.x1) << c.what;
        EXPECT_EQ(box.y1, c.box.y1) << c.what;
    }
}

TEST(HandleAndBitLayout, MarginsAndTheColumnsBesideTheHousingAreWhite) {
    const Box white[] = {
        {0, 0, 145, 9},      // top margin
        {0, 438, 145, 449},  // bottom margin
        {0, 139, 10, 263},   // left of the housing area
        {134, 139, 145, 263},
    };
    const Image sheet = testing_support::BuiltSheet();
    // Nothing is painted on it, so each box is compared with plain white.
    Expected allWhite;
    for (const Box& b : white) allWhite.ExpectBox(sheet, b.x0, b.y0, b.x1, b.y1);
}

// Mirror symmetry about column 72 (x against 144 - x), by bands of rows.
TEST(HandleAndBitLayout, MirrorSymmetryAboutTheAxis) {
    struct Band {
        const char* what;
        int y0, y1;
        // Leaving out 66 to 78 drops the middle three bars but still compares the outer two. The
        // range is its own mirror image.
        Cols unmirrored;  // columns left out of the comparison (empty: none)
        // Bands marked false guard the drawing's deliberate asymmetries: a sheet made symmetric
        // there fails too.
        bool symmetric;  // false: the band must differ from its mirror image
    };
    const Band bands[] = {
        {"lobes and web", 10, 53, {1, 0}, true},
        {"web with the bars", 54, 63, {66, 78}, true},
        {"middle three bars", 54, 63, {1, 0}, false},
        {"shaft head and shaft", 64, 79, {1, 0}, true},
        {"lowest dashes of the arc", 80, 80, {1, 0}, false},
        {"shaft and upper ring", 81, 101, {1, 0}, true},
        {"short marker line", 102, 104, {1, 0}, false},
        {"lower ring", 105, 106, {1, 0}, true},
        {"middle marker line", 107, 109, {1, 0}, false},
        {"shaft between the lines", 110, 111, {1, 0}, true},
        {"long marker line", 112, 114, {1, 0}, false},
        {"plain shaft", 115, 138, {1, 0}, true},
        {"point", 429, 437, {1, 0}, true},
    };
    const Image sheet = testing_support::BuiltSheet();
    for (const Band& band : bands) {
        int differing = 0;
        for (int y = band.y0; y <= band.y1; ++y)
            for (int x = 0; x <= 144; ++x) {
                // A pixel is skipped if it or its partner is in the left-out range, so a range on
                // one side of the axis would work as well. With {1, 0} neither test can hold and
                // nothing is skipped.
                const bool skipped = (x >= band.unmirrored.x0 && x <= band.unmirrored.x1) ||
                                     (Mirror(x) >= band.unmirrored.x0 && Mirror(x) <= band.unmirrored.x1);
                if (!skipped && sheet.at(x, y) != sheet.at(Mirror(x), y)) ++differing;
            }
        if (band.symmetric)
            EXPECT_EQ(differing, 0) << band.what;
        else
            EXPECT_GT(differing, 0) << band.what;
    }
}

TEST(HandleAndBitLayout, BitOutlineIsSymmetricWithinOnePixel) {
    const Image sheet = testing_support::BuiltSheet();
    for (int y = 264; y <= 427; ++y) {
        // The outermost drawn pixels: the outline, or the end of a flute that reaches past it.
        int left = 0, right = kVisibleWidth - 1;
        while (sheet.at(left, y) == kWhite) ++left;
        while (sheet.at(right, y) == kWhite) --right;
        ASSERT_EQ(Name(sheet.at(left, y)), "blue") << "row " << y;
        ASSERT_EQ(Name(sheet.at(right, y)), "blue") << "row " << y;
        // The two columns add up to 144 when they are exact mirror images. Row 264 has 46 and 99,
        // which makes 145 and is the one pixel allowed; row 427 has 63 and 81, an exact match.
        EXPECT_LE(std::abs(left + right - 144), 1) << "row " << y << ": outline at " << left << " and " << right;
    }
}

// ---------------------------------------------------------------------------
// The handle copies of the press and release sequences

// One copy step: the handle block of the stored sheet put down at (10, 10 + offset).
void CopyHandleBlock(Image& screen, const Image& stored, int offset) {
    // Pixels come from the stored sheet, not from the screen, so copies do not build on one
    // another. The two must be separate images: on a shared one, a positive offset would overwrite
    // rows before they are read. White is copied too, and rows above the lowered block keep what
    // they showed.
    for (int y = 10; y <= 119; ++y)
        for (int x = 10; x <= 134; ++x) screen.set(x, y + offset, stored.at(x, y));
}

int NonWhiteInRows(const Image& image, int y0, int y1) {
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < kVisibleWidth; ++x)
            if (image.at(x, y) != kWhite) ++count;
    return count;
}

bool RowsEqual(const Image& a, int ya, const Image& b, int yb) {
    for (int x = 0; x < kVisibleWidth; ++x)
        if (a.at(x, ya) != b.at(x, yb)) return false;
    return true;
}

// Each lower copy leaves the rows above it standing: rows 10 to 12 stay from the start picture, 13
// to 16 from offset 3, 17 to 19 from offset 7 and 20 to 23 from offset 10. The copy at 14 begins
// at row 24.
TEST(HandleCopies, FullPressLeavesTheLobeTopsStandingFourTimes) {
    const Image stored = testing_support::BuiltSheet();
    Image screen = stored;
    for (int offset : {3, 7, 10, 14}) CopyHandleBlock(screen, stored, offset);
    // Stored rows 10 to 13 hold 22, 34, 42 and 50 drawn pixels. Two groups of three rows give 98
    // each and two groups of four give 148 each, 492 together.
    EXPECT_EQ(NonWhiteInRows(screen, 10, 23), 492);
    struct Same {
        int shownRow, storedRow;
    };
    const Same same[] = {{10, 10}, {11, 11}, {12, 12}, {13, 10}, {14, 11}, {15, 12}, {16, 13}, {17, 10},
                         {18, 11}, {19, 12}, {20, 10}, {21, 11}, {22, 12}, {23, 13}};
    for (const Same& s : same)
        EXPECT_TRUE(RowsEqual(screen, s.shownRow, stored, s.storedRow))
            << "row " << s.shownRow << " should show stored row " << s.storedRow;
}

TEST(HandleCopies, LoweredBlockJoinsTheFixedShaftWithoutAStep) {
    const Image stored = testing_support::BuiltSheet();
    for (int offset : {3, 7, 10, 14}) {
        Image screen = stored;
        CopyHandleBlock(screen, stored, offset);
        // The block's bottom row, stored row 119, lands on 122, 126, 129 or 133, so even the
        // deepest copy ends above the housing area.
        const int last = 119 + offset;
        // The copy's last row and the fixed shaft row below it: black at 52 and 92,
        // magenta between (blue on the axis where the centre line's dash runs), white around.
        for (int y : {last, last + 1}) {
            for (int x = 10; x <= 134; ++x) {
                Rgb want = kWhite;
                // Blue can only occur below the copy, as stored row 119 has none. Of the four
                // offsets just 14 meets it, where the row below the copy is 134.
                if (x == 52 || x == 92) want = kBlack;
                else if (x > 52 && x < 92) want = (x == 72 && y > last && y >= 131 && y <= 137) ? kBlue : kMagenta;
                ASSERT_EQ(Name(screen.at(x, y)), Name(want)) << "offset " << offset << " at (" << x << ", " << y << ")";
            }
        }
        // Rows the copy never writes still show the drawing's shaft above the housing.
        for (int y = 134; y <= 138; ++y) EXPECT_TRUE(RowsEqual(screen, y, stored, y)) << "row " << y;
    }
}

// The dash starts at row 131. The copy at offset 10 ends at row 129, while the one at 14 reaches
// 133 and puts stored rows 117 to 119, plain magenta on the axis, over its top three pixels.
TEST(HandleCopies, OnlyTheDeepestCopyCoversTheCentreLineOnTheShaft) {
    struct Case {
        int offset;
        bool coversTopThree;
    };
    const Case cases[] = {{3, false}, {7, false}, {10, false}, {14, true}};
    const Image stored = testing_support::BuiltSheet();
    for (const Case& c : cases) {
        Image screen = stored;
        CopyHandleBlock(screen, stored, c.offset);
        for (int y = 131; y <= 137; ++y) {
            const bool covered = c.coversTopThree && y <= 133;
            EXPECT_EQ(Name(screen.at(72, y)), covered ? "magenta" : "blue") << "offset " << c.offset << ", row " << y;
        }
    }
}

TEST(HandleCopies, PressAndReleaseRestoreAllButThreeCentreLinePixels) {
    const Image stored = testing_support::BuiltSheet();
    Image screen = stored;
    for (int offset : {3, 7, 10, 14}) CopyHandleBlock(screen, stored, offset);
    // Each copy cleans up after the deeper one except for the last few rows, which lie below its
    // reach. Those show stored rows from 116 to 119, which are plain shaft, so they match the
    // drawing. That works because no step is more than 4 rows; a step of 6 would leave part of the
    // long marker line, stored row 114, on the shaft.
    for (int offset : {10, 7, 3, 0}) CopyHandleBlock(screen, stored, offset);  // the last one at home
    for (int y = 0; y < kVisibleHeight; ++y)
        for (int x = 0; x < kVisibleWidth; ++x) {
            // No release copy reaches below row 129, so the three pixels covered by the deepest
            // press copy stay magenta.
            const bool leftMagenta = x == 72 && y >= 131 && y <= 133;
            ASSERT_EQ(Name(screen.at(x, y)), Name(leftMagenta ? kMagenta : stored.at(x, y)))
                << "(" << x << ", " << y << ") after press and release";
        }
}

}  // namespace
