// The six housing pictures: the drawn housing, the rest frame and housing frames 1
// to 4. One description of the housing body, the sawtooth clutch, the shaft with
// its spigot and the coil spring draws all six; a picture differs from the next only
// in its stage (how far the moving parts are lowered, where the spring's turns lie,
// how the centre line runs) and in a few single pixels listed as data.
//
// Every picture is drawn into its own 123 x 125 image in (u, v) coordinates and then
// put down at its place in the sheet.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

#include "sheet.hpp"

namespace assets {
namespace {

constexpr int kWidth = 123;
constexpr int kHeight = 125;
constexpr int kAxis = 61;  // the centre line's column, the tool's axis

int Mirror(int u) { return kWidth - 1 - u; }

// ---------------------------------------------------------------------------
// Housing body: the same in every picture.

// Left outline pixels u0 to u1 on the rows of the rounded corners; the right ones mirror them.
struct CornerStep {
    int v, u0, u1;
};
constexpr CornerStep kCornerSteps[] = {
    {1, 6, 7},  {2, 4, 5},  {3, 3, 3},  {4, 2, 2},  {5, 2, 2},  {6, 1, 1},   {7, 1, 1},    // top-left
    {95, 1, 1}, {96, 1, 1}, {97, 2, 2}, {98, 2, 2}, {99, 3, 3}, {100, 4, 5}, {101, 6, 7},  // bottom-left
};
constexpr int kStraightTop = 8, kStraightBottom = 94;  // rows where the outline is u 0 and u 122

// Innermost left outline column of row v (rows 1 to 101).
int OutlineLeftInner(int v) {
    if (v >= kStraightTop && v <= kStraightBottom) return 0;
    for (const CornerStep& s : kCornerSteps)
        if (s.v == v) return s.u1;
    return -1;
}

// The hidden-edge lines down the middle of the sleeves, u 8 and u 114: one character
// per row, '#' blue, '-' a light grey gap, '.' a white gap. The upper run covers
// rows 3 to 19 on both sides, the lower run rows 57 to 101.
constexpr int kHiddenEdgeLeft = 8;
constexpr int kHiddenUpperFirstRow = 3;
constexpr std::string_view kHiddenUpper = "##-##-##-##-##.##";
constexpr int kHiddenLowerFirstRow = 57;
constexpr std::string_view kHiddenLowerLeft =
    "#.##.##.##.##.##.##.##.##.##.##"  // rows 57 to 87
    "-###-#-###-###";                  // rows 88 to 101
constexpr std::string_view kHiddenLowerRight =
    "##.##.##.##.##.##.##.##.##.##."  // rows 57 to 86
    "##-###-#-##-###";                // rows 87 to 101

void DrawHiddenEdge(Image& img, int u, int firstRow, std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const int v = firstRow + static_cast<int>(i);
        switch (pattern[i]) {
            case '#': img.set(u, v, colour::blue); break;
            case '-': img.set(u, v, colour::lightGrey); break;
            case '.': img.set(u, v, colour::white); break;
            default: break;
        }
    }
}

void DrawBody(Image& img) {
    // Side sleeves, light grey between the outline and their blue inner lines.
    for (int v = 1; v <= 101; ++v) {
        img.hrun(OutlineLeftInner(v) + 1, 11, v, colour::lightGrey);
        img.hrun(111, Mirror(OutlineLeftInner(v) + 1), v, colour::lightGrey);
    }
    img.vrun(12, 0, 102, colour::blue);
    img.vrun(110, 0, 102, colour::blue);

    // Cap; the upper chamber below it (rows 20 to 56) stays white.
    img.fill(13, 1, 109, 18, colour::grey);

    // Lower chamber: blue walls flanked by grey housing wall, the step that joins the
    // walls to the hidden-edge lines, and the floor the spigot passes through.
    img.fill(13, 58, 25, 101, colour::grey);
    img.fill(97, 58, 109, 101, colour::grey);
    img.hrun(8, 26, 57, colour::blue);
    img.hrun(96, 114, 57, colour::blue);
    img.vrun(26, 57, 93, colour::blue);
    img.vrun(96, 57, 93, colour::blue);
    img.hrun(26, 49, 93, colour::blue);
    img.hrun(73, 96, 93, colour::blue);

    // Housing bottom beside the spigot.
    img.fill(13, 94, 49, 101, colour::grey);
    img.fill(73, 94, 109, 101, colour::grey);

    // Outline: top and bottom edges, rounded corners, straight sides.
    img.hrun(8, 114, 0, colour::blue);
    img.hrun(8, 35, 102, colour::blue);
    img.hrun(88, 114, 102, colour::blue);
    for (const CornerStep& s : kCornerSteps) {
        img.hrun(s.u0, s.u1, s.v, colour::blue);
        img.hrun(Mirror(s.u1), Mirror(s.u0), s.v, colour::blue);
    }
    img.vrun(0, kStraightTop, kStraightBottom, colour::blue);
    img.vrun(kWidth - 1, kStraightTop, kStraightBottom, colour::blue);

    // Neck down to the picture's bottom edge, where the bit takes over.
    img.fill(36, 102, 49, kHeight - 1, colour::grey);
    img.fill(73, 102, 87, kHeight - 1, colour::grey);
    img.vrun(35, 102, kHeight - 1, colour::blue);
    img.vrun(88, 102, kHeight - 1, colour::blue);

    // Bore: black walls and bottom; inside it is white below the spigot.
    img.vrun(50, 94, kHeight - 1, colour::black);
    img.vrun(72, 94, kHeight - 1, colour::black);
    img.hrun(50, 72, kHeight - 1, colour::black);

    // Hidden-edge lines, and on row 19 their joins to the upper tooth ring's sides.
    DrawHiddenEdge(img, kHiddenEdgeLeft, kHiddenUpperFirstRow, kHiddenUpper);
    DrawHiddenEdge(img, Mirror(kHiddenEdgeLeft), kHiddenUpperFirstRow, kHiddenUpper);
    DrawHiddenEdge(img, kHiddenEdgeLeft, kHiddenLowerFirstRow, kHiddenLowerLeft);
    DrawHiddenEdge(img, Mirror(kHiddenEdgeLeft), kHiddenLowerFirstRow, kHiddenLowerRight);
    img.hrun(8, 15, 19, colour::blue);
    img.hrun(107, 114, 19, colour::blue);
}

// ---------------------------------------------------------------------------
// Sawtooth clutch. Both rings share one outline at rest: vertical faces and straight
// flanks over rows 24 to 35. The upper ring is the grey above the outline and never
// moves; the lower ring is the magenta below it and is drawn d rows lower.

constexpr int kRingLeft = 15, kRingRight = 107;  // the rings' side lines
constexpr int kTeethTop = 24, kTeethFoot = 35;
constexpr int kRingBottomEdge = 41;  // at rest
constexpr std::array<int, 13> kFaces = {17, 20, 24, 30, 38, 48, 61, 74, 84, 92, 98, 102, 105};

// Rows of the shared outline in one column: the face or flank pixels.
struct Span {
    int top, bottom;
};

// The outline column by column, for u from kRingLeft + 1 to kRingRight - 1.
class ToothOutline {
public:
    ToothOutline() {
        // Whole teeth: a flank from the top of each face to the foot of the next one.
        for (std::size_t i = 0; i + 1 < kFaces.size(); ++i) AddFlank(kFaces[i], kFaces[i + 1]);
        // The part-teeth beside the sides. On the left the side line ends on row 24 and
        // the flank takes over in the next column; on the right the side line, black
        // down to row 35, is the part-tooth's face.
        Set(kRingLeft + 1, {25, 32});
        Set(kRingRight - 1, {27, 32});
        for (int f : kFaces) Set(f, {kTeethTop, kTeethFoot});
    }

    Span at(int u) const { return spans_[static_cast<std::size_t>(u - kRingLeft - 1)]; }

private:
    // A straight line from (a, 24) to (b, 35): steep lines take one column per row,
    // the flatter ones one row per column, so that the line is closed either way.
    void AddFlank(int a, int b) {
        const int w = b - a, h = kTeethFoot - kTeethTop;
        auto nearest = [](double x) { return static_cast<int>(std::floor(x + 0.5)); };
        if (w <= h) {
            for (int y = kTeethTop; y <= kTeethFoot; ++y) Extend(a + nearest(double(y - kTeethTop) * w / h), y);
        } else {
            for (int k = 0; k <= w; ++k) Extend(a + k, kTeethTop + nearest(double(k) * h / w));
        }
    }
    void Extend(int u, int v) {
        Span& s = spans_[static_cast<std::size_t>(u - kRingLeft - 1)];
        if (s.top < 0) {
            s = {v, v};
        } else {
            s.top = std::min(s.top, v);
            s.bottom = std::max(s.bottom, v);
        }
    }
    void Set(int u, Span s) { spans_[static_cast<std::size_t>(u - kRingLeft - 1)] = s; }

    std::array<Span, kRingRight - kRingLeft - 1> spans_ = [] {
        std::array<Span, kRingRight - kRingLeft - 1> a{};
        a.fill({-1, -1});
        return a;
    }();
};

void DrawUpperRing(Image& img, const ToothOutline& outline) {
    for (int u = kRingLeft + 1; u <= kRingRight - 1; ++u) {
        const Span s = outline.at(u);
        img.vrun(u, 19, s.top - 1, colour::grey);
        img.vrun(u, s.top, s.bottom, colour::black);
    }
    img.vrun(kRingLeft, 19, 21, colour::blue);
    img.vrun(kRingLeft, 22, 24, colour::black);
    img.vrun(kRingRight, 19, 21, colour::blue);
    img.vrun(kRingRight, 22, kTeethFoot, colour::black);
}

void DrawLowerRing(Image& img, const ToothOutline& outline, int d) {
    for (int u = kRingLeft + 1; u <= kRingRight - 1; ++u) {
        const Span s = outline.at(u);
        img.vrun(u, s.top + d, s.bottom + d, colour::black);
        img.vrun(u, s.bottom + 1 + d, kRingBottomEdge - 1 + d, colour::magenta);
    }
    img.vrun(kRingLeft, 22 + d, kRingBottomEdge + d, colour::black);
    img.vrun(kRingRight, 22 + d, kRingBottomEdge + d, colour::black);
    img.hrun(kRingLeft, kRingRight, kRingBottomEdge + d, colour::black);
}

// ---------------------------------------------------------------------------
// Shaft and spigot, under the lower tooth ring; the spigot ends in the bore.

void DrawShaft(Image& img, int d) {
    const int top = kRingBottomEdge + 1 + d, shoulder = 77 + d, end = 105 + d;
    img.fill(42, top, 80, shoulder - 1, colour::magenta);
    img.vrun(41, top, shoulder, colour::black);
    img.vrun(81, top, shoulder, colour::black);
    img.hrun(41, 81, shoulder, colour::black);
    img.fill(51, shoulder + 1, 71, end - 1, colour::magenta);
    img.vrun(50, shoulder + 1, end, colour::black);
    img.vrun(72, shoulder + 1, end, colour::black);
    img.hrun(50, 72, end, colour::black);
}

// ---------------------------------------------------------------------------
// Coil spring: four turns between the lower tooth ring and the foot. Each turn shows
// a wire circle on the left, a front band across the shaft and a wire circle on the
// right; the halves behind the shaft are not drawn.

constexpr int kSpringFoot = 91;

struct Turn {
    int leftU, leftV, rightU, rightV;  // circle centres
};

// The visible rows of the spring: from just under the lower ring down to the foot.
struct Clip {
    int top, bottom;
    bool inside(int v) const { return v >= top && v <= bottom; }
};

void Plot(Image& img, const Clip& clip, int u, int v, Rgb c) {
    if (clip.inside(v)) img.set(u, v, c);
}

// A 7 x 7 wire circle: black ring about a brown fill. Cut off flat at the foot: its
// last row there is drawn black across.
void DrawWireCircle(Image& img, const Clip& clip, int cu, int cv) {
    constexpr int kHalfWidth[7] = {1, 2, 3, 3, 3, 2, 1};
    for (int row = 0; row < 7; ++row) {
        const int v = cv - 3 + row, h = kHalfWidth[row];
        const bool edgeRow = row == 0 || row == 6 || v == clip.bottom;
        for (int u = cu - h; u <= cu + h; ++u) {
            const bool edge = edgeRow || u == cu - h || u == cu + h;
            Plot(img, clip, u, v, edge ? colour::black : colour::brown);
        }
    }
}

// The front band, 7 rows tall, straight from the left circle's inner column (level with
// it) to the right circle's inner column (level with that one), in front of the shaft.
void DrawBand(Image& img, const Clip& clip, const Turn& t) {
    const int u0 = t.leftU + 3, u1 = t.rightU - 3;
    for (int u = u0; u <= u1; ++u) {
        const double along = double(u - u0) / (u1 - u0);
        const int c = static_cast<int>(std::floor(t.leftV + (t.rightV - t.leftV) * along + 0.5));
        Plot(img, clip, u, c - 3, colour::black);
        for (int v = c - 2; v <= c + 2; ++v) Plot(img, clip, u, v, colour::brown);
        Plot(img, clip, u, c + 3, colour::black);
    }
}

void DrawSpring(Image& img, std::span<const Turn> turns, int d) {
    const Clip clip{kRingBottomEdge + 1 + d, kSpringFoot};
    for (const Turn& t : turns) {
        DrawWireCircle(img, clip, t.leftU, t.leftV);
        DrawWireCircle(img, clip, t.rightU, t.rightV);
    }
    for (const Turn& t : turns) DrawBand(img, clip, t);
}

// ---------------------------------------------------------------------------
// Stages and pictures.

struct Rows {
    int first, last;
};

struct Stage {
    int d;  // how far the lower tooth ring, the shaft and the spigot are lowered
    std::array<Turn, 4> turns;  // top to bottom
    // The cap's centre line stays blue from row 3 down to this row and is black from
    // there down to the lowered dash, and black between that dash and its dot;
    // 0: no black in the cap (the rest dash and dot both show).
    int capBlueTo;
    // Below the lower ring: black down to this row (the rest of the way to the foot
    // shows what lies behind); 0: the blue dashes of the rest state instead.
    int axisBlackTo;
};

constexpr Stage kRest{0, {{{33, 48, 89, 39}, {33, 62, 89, 54}, {33, 76, 89, 68}, {33, 91, 89, 82}}}, 0, 0};
constexpr Stage kStages[4] = {
    {3, {{{33, 50, 89, 43}, {33, 64, 89, 57}, {33, 78, 89, 71}, {33, 91, 89, 84}}}, 0, 91},
    {7, {{{33, 53, 89, 46}, {33, 66, 89, 59}, {33, 79, 89, 72}, {33, 92, 89, 85}}}, 4, 88},
    {10, {{{33, 55, 89, 49}, {33, 67, 89, 61}, {33, 79, 89, 73}, {33, 91, 89, 85}}}, 8, 88},
    {14, {{{34, 56, 90, 53}, {34, 68, 90, 64}, {34, 79, 90, 75}, {34, 91, 90, 87}}}, 11, 88},
};

// The rest state's blue dashes on the centre line between the lower ring and the foot.
constexpr Rows kRestAxisDashes[] = {{42, 45}, {48, 51}, {54, 57}, {60, 63}, {66, 69},
                                    {72, 75}, {79, 82}, {84, 87}, {89, 91}};

void DrawCentreLine(Image& img, const Stage& s) {
    const int d = s.d;
    auto run = [&](int v0, int v1, Rgb c) { img.vrun(kAxis, v0, v1, c); };

    // Painted on the cap, which stays put.
    run(3, 13, colour::blue);
    run(23, 23, colour::blue);
    if (s.capBlueTo > 0) {
        run(s.capBlueTo + 1, 2 + d, colour::black);
        run(14 + d, 22 + d, colour::black);
    }
    // Carried down with the moving parts; rows 24 + d to 35 + d are the middle tooth face.
    run(3 + d, 13 + d, colour::blue);
    run(23 + d, 23 + d, colour::blue);
    run(36 + d, 36 + d, colour::blue);
    run(40 + d, 40 + d, colour::blue);

    if (s.axisBlackTo == 0) {
        for (const Rows& dash : kRestAxisDashes) run(dash.first, dash.last, colour::blue);
    } else {
        run(kRingBottomEdge + 1 + d, s.axisBlackTo, colour::black);
    }
    run(kSpringFoot + 1, kHeight - 1, colour::blue);
}

Image DrawHousing(const Stage& s) {
    static const ToothOutline outline;
    Image img(kWidth, kHeight, colour::white);
    DrawBody(img);
    DrawUpperRing(img, outline);
    DrawLowerRing(img, outline, s.d);
    DrawShaft(img, s.d);
    DrawSpring(img, s.turns, s.d);
    DrawCentreLine(img, s);
    return img;
}

// Single pixels of the hidden-edge lines in which a picture differs from its stage's drawing.
struct Dot {
    int u, v;
    Rgb c;
};

struct Picture {
    Rect place;
    const Stage* stage;
    std::span<const Dot> dots;
};

constexpr Dot kRestFrameDots[] = {{8, 20, colour::white}, {8, 58, colour::lightGrey}};
constexpr Dot kFrame3Dots[] = {{8, 58, colour::blue}, {8, 59, colour::lightGrey}, {114, 59, colour::lightGrey}};

void Blit(Image& sheet, const Image& img, const Rect& at) {
    for (int v = 0; v < img.height(); ++v)
        for (int u = 0; u < img.width(); ++u) sheet.set(at.x + u, at.y + v, img.at(u, v));
}

}  // namespace

void DrawHousings(Image& sheet) {
    const Picture pictures[] = {
        {sheet::kHousingArea, &kRest, {}},
        {sheet::kRestFrame, &kRest, kRestFrameDots},
        {sheet::kHousingFrame[0], &kStages[0], {}},
        {sheet::kHousingFrame[1], &kStages[1], {}},
        {sheet::kHousingFrame[2], &kStages[2], kFrame3Dots},
        {sheet::kHousingFrame[3], &kStages[3], {}},
    };
    for (const Picture& p : pictures) {
        Image img = DrawHousing(*p.stage);
        for (const Dot& dot : p.dots) img.set(dot.u, dot.v, dot.c);
        Blit(sheet, img, p.place);
    }
}

}  // namespace assets
