// The picture button on the real window: its two arrow pictures, unscaled on
// the platform's button face, at rest and while it is held down.
#include <gtest/gtest.h>

#include <optional>

#include "artifacts.hpp"
#include "gui_session.hpp"

namespace {

using namespace std::chrono_literals;
using assets::Image;

struct Place {
    int x, y;
};

// Where `part` stands pixel for pixel inside `whole`, if anywhere.
std::optional<Place> Find(const Image& whole, const Image& part) {
    // The bounds keep `part` wholly inside `whole`: a 30 by 40 picture in a 41 by 49 face is tried
    // at ox 0 to 11 and oy 0 to 9. A part larger than the whole gets no try and yields nullopt.
    for (int oy = 0; oy + part.height() <= whole.height(); ++oy)
        for (int ox = 0; ox + part.width() <= whole.width(); ++ox) {
            bool same = true;
            // `same` sits in both loop conditions, so the first differing pixel ends the
            // comparison at this offset.
            for (int y = 0; same && y < part.height(); ++y)
                for (int x = 0; same && x < part.width(); ++x) same = whole.at(ox + x, oy + y) == part.at(x, y);
            // With several matches, the topmost wins, then the leftmost in that row.
            if (same) return Place{ox, oy};
        }
    return std::nullopt;
}

// SetUp loads the expected pictures and finds the button once; the tests then drive the real
// pointer and compare fresh screen grabs with those pictures.
class PictureButton : public gui::GuiSession {
protected:
    void SetUp() override {
        GuiSession::SetUp();
        down_ = testing_support::ReadBuiltBmp("assets/generated/arrow_down.bmp");
        up_ = testing_support::ReadBuiltBmp("assets/generated/arrow_up.bmp");
        program_ = LaunchAndWait(Program("dunvel.exe"), "DunvelForm");
        // The button's handle and screen rectangle are recorded here once. Face and Centre reuse
        // them, so they hold only while the window stays where it is.
        for (const gui::ChildWindow& child : probe().Children(program_.window.hwnd))
            if (child.className == "Button") button_ = child;
        ASSERT_NE(button_.hwnd, 0u);
        ASSERT_TRUE(WaitUntilPainted(program_.window)) << "the window never finished painting";
    }

    Image Face() { return Grab(button_.window); }
    gui::Point Centre() const { return {button_.window.x + button_.window.w / 2, button_.window.y + button_.window.h / 2}; }

    // Waits until the button's face holds `picture`; returns where.
    std::optional<Place> WaitForPicture(const Image& picture) {
        // Each poll grabs the face anew, so a repaint in progress just leads to another try;
        // nullopt means that 3 s passed without a match.
        return gui::PollFor([&] { return Find(Face(), picture); }, 3s);
    }

    Image down_{1, 1}, up_{1, 1};
    gui::LaunchedProgram program_;
    gui::ChildWindow button_;
};

TEST_F(PictureButton, ShowsTheDownArrowAtRestOnTheButtonFace) {
    ASSERT_EQ(button_.window.w, 41);
    ASSERT_EQ(button_.window.h, 49);
    const auto at = WaitForPicture(down_);
    ASSERT_TRUE(at.has_value()) << "the down arrow is not on the face: " << SaveImage(Face(), "face");
    EXPECT_FALSE(Find(Face(), up_).has_value());
    // Unscaled and whole, with the face colour in the ring around its white field.
    const Image face = Face();
    const assets::Rgb buttonFace = probe().SysColor(gui::win::kColorBtnFace);
    // This range runs one pixel past the 30-pixel field on both sides, so it takes in the ring's
    // corners: with at->x 5 it checks columns 4 to 35. The loop over y can then leave the corners
    // out.
    for (int x = at->x - 1; x <= at->x + 30; ++x) {
        EXPECT_EQ(face.at(x, at->y - 1), buttonFace) << "above the field at x " << x;
        EXPECT_EQ(face.at(x, at->y + 40), buttonFace) << "below the field at x " << x;
    }
    for (int y = at->y; y < at->y + 40; ++y) {
        EXPECT_EQ(face.at(at->x - 1, y), buttonFace) << "left of the field at y " << y;
        EXPECT_EQ(face.at(at->x + 30, y), buttonFace) << "right of the field at y " << y;
    }
}

TEST_F(PictureButton, ShowsTheUpArrowWhileHeldAndTheDownArrowAgainAfter) {
    // Seeing the resting picture first ties the later up arrow to the press.
    ASSERT_TRUE(WaitForPicture(down_).has_value());
    x().MoveTo(Centre());
    x().ButtonDown(gui::MouseButton::Left);
    const auto held = WaitForPicture(up_);
    ASSERT_TRUE(held.has_value()) << "no up arrow while held: " << SaveImage(Face(), "held");
    EXPECT_FALSE(Find(Face(), down_).has_value());
    // Held for longer than a whole press sequence, it stays.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(Find(Face(), up_).has_value());

    x().ButtonUp(gui::MouseButton::Left);
    EXPECT_TRUE(WaitForPicture(down_).has_value()) << "no down arrow after the release: " << SaveImage(Face(), "released");
}

TEST_F(PictureButton, StaysEnabledWithoutCaptionHoweverOftenPressed) {
    x().MoveTo(Centre());
    for (int i = 0; i < 3; ++i) {
        x().ButtonDown(gui::MouseButton::Left);
        ASSERT_TRUE(WaitForPicture(up_).has_value());
        // While a sequence plays too.
        const auto during = probe().Children(program_.window.hwnd);
        // The children are listed again because `button_` is a snapshot from SetUp and its
        // `enabled` would not show a later change.
        for (const auto& child : during) {
            if (child.hwnd == button_.hwnd) {
                EXPECT_TRUE(child.enabled) << "disabled while held, press " << i + 1;
            }
        }
        x().ButtonUp(gui::MouseButton::Left);
        // Waiting for the down arrow makes the next press start from rest, so its up arrow cannot
        // be left over from this one.
        ASSERT_TRUE(WaitForPicture(down_).has_value());
    }
    for (const auto& child : probe().Children(program_.window.hwnd))
        if (child.hwnd == button_.hwnd) {
            EXPECT_TRUE(child.enabled);
            EXPECT_EQ(probe().Text(child.hwnd), "");
        }
}

}  // namespace
