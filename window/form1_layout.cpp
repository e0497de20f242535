// The layout of Form1 and its event bindings, as data. Geometry in twips.
#include "form1.hpp"
#include "pictures.hpp"

namespace window {
namespace {

// "Çalışma şeklini görmek için butonu tıklayın." then 34 spaces and the credit,
// in code page 1254 (Turkish): 93 bytes.
constexpr char kLabel1Caption[] =
    "\xC7" "al" "\xFD\xFE" "ma " "\xFE" "eklini g" "\xF6" "rmek i" "\xE7" "in butonu t" "\xFD" "klay" "\xFD" "n."
    "                                  "
    "ZORVAN PELIMTAS";
// Taking one off sizeof drops the terminator: 44 bytes of sentence, 34 spaces and 15 of credit
// make 93. The literal is split because a hex escape swallows any hex digits after it, so \xC7
// must not touch the "a".
static_assert(sizeof kLabel1Caption - 1 == 93);

// Gives the caption's high bytes their meaning: \xFD is a dotless i here but an accented y in
// 1252.
constexpr unsigned kTurkishCodePage = 1254;

// Bounds run left, top, width, height. At 15 twips to the pixel Picture1 is 150 wide, so sheet
// frames from column 162 stay out of view. Copy finds it by this name.
const forms::ControlRow kControls[] = {
    {.kind = forms::ControlKind::PictureButton,
     .name = "Command1",
     .bounds = {3120, 120, 615, 735},
     .tabIndex = 1,
     .caption = "",
     .picture = assets::embedded::ArrowDownBmp,
     .picture2 = assets::embedded::ArrowUpBmp},
    {.kind = forms::ControlKind::PictureBox,
     .name = "Picture1",
     .bounds = {2280, 960, 2250, 6810},
     .tabIndex = 0,
     .caption = "",
     .picture = assets::embedded::SheetBmp,
     .picture2 = nullptr},
    {.kind = forms::ControlKind::Label,
     .name = "Label1",
     .bounds = {120, 120, 2055, 615},
     .tabIndex = 2,
     .caption = {kLabel1Caption, sizeof kLabel1Caption - 1},
     .picture = nullptr,
     .picture2 = nullptr},
};

// Both are needed: a press leaves the handle 14 pixels low until the release plays.
const forms::MouseBinding kMouseBindings[] = {
    {.control = "Command1", .event = forms::MouseEvent::Down, .handler = Command1_MouseDown},
    {.control = "Command1", .event = forms::MouseEvent::Up, .handler = Command1_MouseUp},
};

const forms::ProgramDescription kProgram{
    .form = {.name = "Form1",
             .caption = "Form1",
             .clientWidth = 6585,
             .clientHeight = 7995,
             .left = 225,
             .top = 1725,
             .codePage = kTurkishCodePage,
             .icon = assets::embedded::WindowIcon32,
             .smallIcon = assets::embedded::WindowIcon16},
    .controls = kControls,
    .load = Form_Load,
    .mouse = kMouseBindings,
};

}  // namespace

// The object is static, so the reference stays valid while the runtime uses it.
const forms::ProgramDescription& Form1Program() { return kProgram; }

}  // namespace window
