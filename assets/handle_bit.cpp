// The visible drawing outside the housing area: the wing handle on top of the
// shaft, the marks on the shaft, the centre line and the fluted bit below the
// housing. Everything is generated from the tables below and a few primitives:
// runs, fills between outline pixels, the mirror about the tool's axis and
// one-pixel straight lines.
#include "sheet.hpp"

namespace assets {
namespace {

// The tool's axis: the drawing is laid out about this column.
constexpr int kAxis = 72;
constexpr int Mirror(int x) { return 2 * kAxis - x; }

// Inclusive run of columns; an empty run has x0 > x1.
struct Run {
    int x0, x1;
    constexpr bool empty() const { return x0 > x1; }
};
constexpr Run kNoRun{1, 0};

struct Point {
    int x, y;
};

void Draw(Image& sheet, Run run, int y, Rgb c) {
    if (!run.empty()) sheet.hrun(run.x0, run.x1, y, c);
}

// A run of the left half and its mirror image in the right half.
void DrawMirrored(Image& sheet, Run run, int y, Rgb c) {
    if (run.empty()) return;
    sheet.hrun(run.x0, run.x1, y, c);
    sheet.hrun(Mirror(run.x1), Mirror(run.x0), y, c);
}

int CeilDiv(int p, int q) {  // q > 0
    return p >= 0 ? (p + q - 1) / q : -(-p / q);
}

// On the straight line from a to b (coordinates as (driving, other) pairs), the
// integer nearest the exact value of the other coordinate at driving coordinate t;
// exactly halfway, the smaller one (the upper row, or the column further left).
int NearestOnLine(int a0, int a1, int b0, int b1, int t) {
    int num = (b1 - b0) * (t - a0);
    int den = a1 - a0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // ceil(value - 1/2) rounds to nearest with halves going down.
    return b0 + CeilDiv(2 * num - den, 2 * den);
}

// The 1-pixel line between two points with one pixel in every column.
void LineByColumn(Image& sheet, Point a, Point b, Rgb c) {
    const int step = a.x <= b.x ? 1 : -1;
    for (int x = a.x;; x += step) {
        sheet.set(x, NearestOnLine(a.x, b.x, a.y, b.y, x), c);
        if (x == b.x) break;
    }
}

// The column of the line between two points on row y (one pixel in every row).
int ColumnOnLine(Point a, Point b, int y) { return NearestOnLine(a.y, b.y, a.x, b.x, y); }

// ---------------------------------------------------------------------------
// Wing handle

// Left lobe, rows 10 to 27, while it stands apart from the right lobe: the outer and
// inner edge of its outline on each row (row 10 is one black run, the top of the lobe).
struct LobeRow {
    int y;
    Run outer, inner;
};
constexpr LobeRow kLobeRows[] = {
    {10, {31, 41}, kNoRun},    {11, {28, 30}, {42, 44}}, {12, {26, 27}, {45, 46}}, {13, {24, 25}, {47, 48}},
    {14, {23, 23}, {49, 49}},  {15, {21, 22}, {50, 51}}, {16, {20, 20}, {52, 52}}, {17, {18, 19}, {53, 54}},
    {18, {17, 17}, {55, 55}},  {19, {17, 17}, {55, 55}}, {20, {16, 16}, {56, 56}}, {21, {15, 15}, {57, 57}},
    {22, {15, 15}, {57, 57}},  {23, {14, 14}, {58, 58}}, {24, {13, 13}, {59, 59}}, {25, {13, 13}, {59, 59}},
    {26, {12, 12}, {60, 60}},  {27, {12, 12}, {60, 60}},
};

// From row 28 down the lobes and the web are one shape: the outer edge of its left half,
// as a run on each of rows y0 to y1 (the lobe down to row 61, then the web's lower edge).
struct EdgeSpan {
    int y0, y1;
    Run black;
};
constexpr EdgeSpan kOuterEdge[] = {
    {28, 30, {11, 11}}, {31, 41, {10, 10}}, {42, 44, {11, 11}}, {45, 46, {12, 12}}, {47, 48, {13, 13}},
    {49, 49, {14, 14}}, {50, 51, {15, 15}}, {52, 52, {16, 16}}, {53, 54, {17, 17}}, {55, 55, {18, 19}},
    {56, 56, {20, 20}}, {57, 57, {21, 22}}, {58, 58, {23, 23}}, {59, 59, {24, 25}}, {60, 60, {26, 27}},
    {61, 61, {28, 30}}, {62, 62, {30, 31}}, {63, 63, {32, 33}}, {64, 64, {34, 35}}, {65, 65, {36, 37}},
    {66, 66, {38, 39}}, {67, 67, {40, 40}}, {68, 68, {41, 42}}, {69, 69, {43, 44}}, {70, 70, {45, 46}},
    {71, 71, {47, 48}}, {72, 72, {49, 50}}, {73, 73, {51, 51}},
};

constexpr int kWebTopRow = 28;
constexpr Run kWebTop{61, 83};

void DrawWingHandle(Image& sheet) {
    for (const LobeRow& row : kLobeRows) {
        DrawMirrored(sheet, row.outer, row.y, colour::black);
        DrawMirrored(sheet, row.inner, row.y, colour::black);
        if (!row.inner.empty()) DrawMirrored(sheet, {row.outer.x1 + 1, row.inner.x0 - 1}, row.y, colour::orange);
    }
    // One orange area from the left edge to the right one; the lobes' arcs inside the web are not drawn.
    for (const EdgeSpan& span : kOuterEdge)
        for (int y = span.y0; y <= span.y1; ++y) {
            DrawMirrored(sheet, span.black, y, colour::black);
            Draw(sheet, {span.black.x1 + 1, Mirror(span.black.x1 + 1)}, y, colour::orange);
        }
    Draw(sheet, kWebTop, kWebTopRow, colour::black);
}

// ---------------------------------------------------------------------------
// Shaft

constexpr int kShaftLeft = 52;   // outline columns; the right one is its mirror, 92
constexpr int kShaftTopRow = 69;
constexpr int kShaftBottomRow = 138;  // the last row above the housing area

// The chamfered head, rows 64 to 68: black edge and magenta inside, left halves.
struct HeadRow {
    int y;
    Run black;
    Run magenta;
};
constexpr HeadRow kShaftHead[] = {
    {64, {56, 72}, kNoRun},
    {65, {55, 55}, {56, 72}},
    {66, {54, 54}, {55, 72}},
    {67, {53, 53}, {54, 72}},
    {68, {52, 72}, kNoRun},
};

void DrawShaft(Image& sheet) {
    for (const HeadRow& row : kShaftHead) {
        DrawMirrored(sheet, row.black, row.y, colour::black);
        DrawMirrored(sheet, row.magenta, row.y, colour::magenta);
    }
    for (int y = kShaftTopRow; y <= kShaftBottomRow; ++y) {
        DrawMirrored(sheet, {kShaftLeft, kShaftLeft}, y, colour::black);
        sheet.hrun(kShaftLeft + 1, Mirror(kShaftLeft + 1), y, colour::magenta);
    }
}

// ---------------------------------------------------------------------------
// Marks on the shaft

// Five bars in the web, standing on the shaft head.
constexpr Run kBars[] = {{61, 62}, {67, 68}, {72, 73}, {77, 78}, {82, 83}};
constexpr int kBarTopRow = 54;
constexpr int kBarBottomRow = 63;

// The dashed arc across the shaft below the handle, dash by dash.
struct Dash {
    int y;
    Run run;
};
constexpr Dash kDashedArc[] = {
    {74, {53, 53}}, {75, {54, 55}}, {77, {58, 59}}, {78, {60, 61}}, {79, {63, 65}}, {80, {68, 69}},
    {80, {73, 75}}, {79, {79, 81}}, {78, {83, 84}}, {77, {85, 86}}, {75, {89, 90}}, {74, {91, 91}},
};

// The ring about (72, 103): left halves of its black outline and white inside.
struct RingRow {
    int y;
    Run black;
    Run white;
};
constexpr RingRow kRing[] = {
    {100, {71, 72}, kNoRun},  {101, {70, 70}, {71, 72}}, {102, {69, 69}, {70, 72}}, {103, {69, 69}, {70, 72}},
    {104, {69, 69}, {70, 72}}, {105, {70, 70}, {71, 72}}, {106, {71, 72}, kNoRun},
};

// Three red marker lines, three rows each: the middle row reaches one column
// further at each end than the outer rows, except where a line ends square.
struct MarkerLine {
    int middleRow;
    Run middle;
    Run outer;
};
constexpr MarkerLine kMarkerLines[] = {
    {103, {71, 95}, {72, 94}},
    {108, {50, 95}, {51, 94}},
    {113, {50, 134}, {51, 134}},
};

void DrawShaftMarks(Image& sheet) {
    for (const Run& bar : kBars) sheet.fill(bar.x0, kBarTopRow, bar.x1, kBarBottomRow, colour::black);
    for (const Dash& dash : kDashedArc) Draw(sheet, dash.run, dash.y, colour::black);
    for (const RingRow& row : kRing) {
        DrawMirrored(sheet, row.black, row.y, colour::black);
        DrawMirrored(sheet, row.white, row.y, colour::white);
    }
    for (const MarkerLine& line : kMarkerLines) {
        Draw(sheet, line.outer, line.middleRow - 1, colour::red);
        Draw(sheet, line.middle, line.middleRow, colour::red);
        Draw(sheet, line.outer, line.middleRow + 1, colour::red);
    }
}

// ---------------------------------------------------------------------------
// Centre line and bit

// Dashes of the blue centre line on the axis, outside the housing area.
struct RowRange {
    int y0, y1;
};
constexpr RowRange kCentreDashes[] = {{131, 137}, {264, 274}, {285, 416}, {422, 437}};

// Body outline: vertical at the top and bottom, a straight slant between.
struct Side {
    int topColumn;      // from the body's top row
    Point slantStart;   // the slant, one pixel per row
    Point slantEnd;
    int bottomColumn;   // down to the body's bottom row
};
constexpr int kBodyTopRow = 264;  // the row below the housing area
constexpr int kBodyBottomRow = 427;
constexpr Side kLeftSide{46, {46, 279}, {63, 414}, 63};
constexpr Side kRightSide{99, {99, 277}, {81, 415}, 81};

int SideColumn(const Side& side, int y) {
    if (y < side.slantStart.y) return side.topColumn;
    if (y > side.slantEnd.y) return side.bottomColumn;
    return ColumnOnLine(side.slantStart, side.slantEnd, y);
}

// Nine flutes falling from right to left across the body.
constexpr Point kFlutes[][2] = {
    {{97, 289}, {48, 299}}, {{95, 304}, {51, 315}}, {{93, 320}, {53, 331}},
    {{92, 334}, {54, 347}}, {{90, 349}, {57, 363}}, {{87, 366}, {59, 379}},
    {{84, 381}, {61, 395}}, {{82, 399}, {63, 410}}, {{81, 412}, {63, 421}},
};

constexpr int kCrossLineRow = 428;
constexpr Run kCrossLine{47, 102};

// The point below the cross line: a V closing in one column per row to the tip.
constexpr int kPointTopRow = 429;
constexpr Run kPointTop{64, 80};
constexpr int kTipRow = 437;

Rgb PointSideColour(int y) {
    // Blue where it meets the cross line and at the tip, black between.
    return (y == kPointTopRow || y >= kTipRow - 1) ? colour::blue : colour::black;
}

void DrawBit(Image& sheet) {
    for (int y = kBodyTopRow; y <= kBodyBottomRow; ++y) {
        const int left = SideColumn(kLeftSide, y);
        const int right = SideColumn(kRightSide, y);
        sheet.hrun(left + 1, right - 1, y, colour::grey);
        sheet.set(left, y, colour::blue);
        sheet.set(right, y, colour::blue);
    }
    for (int y = kPointTopRow; y <= kTipRow; ++y) {
        const int k = y - kPointTopRow;
        const int left = kPointTop.x0 + k;
        const int right = kPointTop.x1 - k;
        sheet.hrun(left, right, y, colour::grey);
        sheet.set(left, y, PointSideColour(y));
        sheet.set(right, y, PointSideColour(y));
    }
    for (const auto& flute : kFlutes) LineByColumn(sheet, flute[0], flute[1], colour::blue);
    for (const RowRange& dash : kCentreDashes) sheet.vrun(kAxis, dash.y0, dash.y1, colour::blue);
    Draw(sheet, kCrossLine, kCrossLineRow, colour::blue);
}

}  // namespace

void DrawHandleAndBit(Image& sheet) {
    // Later elements lie on top of earlier ones.
    DrawWingHandle(sheet);
    DrawShaft(sheet);
    DrawShaftMarks(sheet);
    DrawBit(sheet);
}

}  // namespace assets
