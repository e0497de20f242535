// The pictures the press and release sequences make out of the built sheet
// under the copy rules (the screen model the GUI tests compare the window
// with): how the sequences follow on from one another, and what a stage that
// no pause follows leaves in the next stage that a GUI test can catch.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "artifacts.hpp"
#include "screen_model.hpp"

namespace {

using assets::Image;
using Pixel = std::pair<int, int>;

std::set<Pixel> DifferingPixels(const Image& a, const Image& b) {
    std::set<Pixel> out;
    for (const auto& d : screen_model::Differences(a, b)) out.insert({d.x, d.y});
    return out;
}

const std::set<Pixel> kCentreLineTop{{72, 131}, {72, 132}, {72, 133}};

class AnimationStages : public ::testing::Test {
protected:
    void SetUp() override {
        sheet_ = testing_support::BuiltSheet();
        resting_ = screen_model::Resting(sheet_);
        press_ = Press(resting_);
        release_ = Release(press_.back());
    }
    std::vector<Image> Press(const Image& from) const {
        return screen_model::Stages(from, sheet_, screen_model::kPress);
    }
    std::vector<Image> Release(const Image& from) const {
        return screen_model::Stages(from, sheet_, screen_model::kRelease);
    }

    Image sheet_{1, 1}, resting_{1, 1};
    std::vector<Image> press_, release_;
};

TEST_F(AnimationStages, ReleaseShowsThePressStagesBackButForTheCentreLinePixelsOfTheDeepestCopy) {
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(DifferingPixels(press_[2 - k], release_[k]), kCentreLineTop) << "release stage " << k + 1;
}

TEST_F(AnimationStages, APressEndsInTheFullPressPictureFromWhereverItStarts) {
    for (const Image& from : {release_.back(), press_.back(), release_[1]})
        EXPECT_TRUE(Press(from).back() == press_.back());
}

TEST_F(AnimationStages, APressFromTheFullPressShowsTheEarlierBlockBelowItsFirstStage) {
    EXPECT_FALSE(Press(press_.back()).front() == press_.front());
}

// A mouse-up during the press: the press's last stage, replaced at once, is
// seen in every release stage by the three pixels only it covers.
TEST_F(AnimationStages, TheLastPressStageLeavesThreePixelsInEveryReleaseStage) {
    const std::vector<Image> withoutIt = Release(press_[2]);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(DifferingPixels(withoutIt[k], release_[k]), kCentreLineTop) << "release stage " << k + 1;
}

// Two releases one after the other: the first one's last stage shows in the
// second one's first two stages, and no later.
TEST_F(AnimationStages, TheLastReleaseStageChangesTheFirstTwoStagesOfAReleaseAfterIt) {
    const std::vector<Image> after = Release(release_.back());
    const std::vector<Image> withoutIt = Release(release_[2]);
    const std::size_t expected[4] = {198, 134, 0, 0};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(screen_model::Differences(withoutIt[k], after[k]).size(), expected[k]) << "release stage " << k + 1;
    EXPECT_TRUE(after.back() == release_.back());
}

// A press after a release: the release's last stage leaves nothing that the
// press shows, and the press's first stage is the release's third stage.
TEST_F(AnimationStages, APressAfterAReleaseCannotShowTheReleasesLastStage) {
    const std::vector<Image> after = Press(release_.back());
    const std::vector<Image> withoutIt = Press(release_[2]);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(after[k] == withoutIt[k]) << "press stage " << k + 1;
    EXPECT_TRUE(after.front() == release_[2]);
}

// A frame's housing copy beside the handle block of the frame before: a
// picture no whole stage and no start picture shows, so a GUI capture tells it apart.
TEST_F(AnimationStages, AHalfDrawnFrameIsNoWholeStage) {
    struct Sequence {
        const char* name;
        Image from;
        const screen_model::Frame (&frames)[4];
    };
    const Sequence sequences[] = {{"press", resting_, screen_model::kPress},
                                  {"release", press_.back(), screen_model::kRelease},
                                  {"release from rest", resting_, screen_model::kRelease},
                                  {"press after a release", release_.back(), screen_model::kPress}};
    std::vector<Image> whole{resting_, release_.back()};
    for (const Sequence& s : sequences)
        for (const Image& stage : screen_model::Stages(s.from, sheet_, s.frames)) whole.push_back(stage);
    for (const Sequence& s : sequences) {
        Image screen = s.from;
        for (int k = 0; k < 4; ++k) {
            Image half = screen;
            screen_model::Apply(half, sheet_, s.frames[k].housing);
            for (const Image& w : whole)
                EXPECT_FALSE(half == w) << s.name << ", frame " << k + 1
                                        << ": its housing copy alone shows a whole stage";
            screen_model::Apply(screen, sheet_, s.frames[k]);
        }
    }
}

}  // namespace
