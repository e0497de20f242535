// The shipped program carries none of the test build's failure seam: strings
// that only the seam's code uses are in the test build's file and not in the
// program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "artifacts.hpp"

namespace {

// The bytes of a string as the program file holds it: 8-bit, or UTF-16LE for wide literals.
std::vector<std::uint8_t> Narrow(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<std::uint8_t> Wide(const std::string& s) {
    std::vector<std::uint8_t> out;
    for (char c : s) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
    return out;
}

bool Holds(const std::vector<std::uint8_t>& file, const std::vector<std::uint8_t>& bytes) {
    return std::search(file.begin(), file.end(), bytes.begin(), bytes.end()) != file.end();
}

TEST(TestSeam, OnlyTheTestBuildHasIt) {
    const auto program = testing_support::ReadBuiltFile("bin/dunvel.exe");
    const auto seam = testing_support::ReadBuiltFile("bin/dunvel-seam.exe");
    ASSERT_FALSE(program.empty());
    ASSERT_FALSE(seam.empty());
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } markers[] = {
        {"the setting's name", Narrow("DUNVEL_TEST_FAIL")},
        {"the slot count of the report", Wide("Held slots")},
        {"the class that is never registered", Wide("DunvelUnregisteredClass")},
    };
    for (const auto& m : markers) {
        EXPECT_TRUE(Holds(seam, m.bytes)) << m.what << " is not in the test build: the marker shows nothing";
        EXPECT_FALSE(Holds(program, m.bytes)) << m.what << " is in the shipped program";
    }
}

}  // namespace
