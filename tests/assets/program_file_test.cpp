// The program file as it ships: stripped of debugging data, and importing only
// libraries that every Windows has, so that it runs on a plain Windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "artifacts.hpp"
#include "pe_resources.hpp"

namespace {

std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

TEST(ProgramFile, CarriesNoDebuggingDataOrSymbols) {
    const auto file = testing_support::ReadBuiltFile("bin/dunvel.exe");
    ASSERT_FALSE(file.empty());
    const testing_support::PeLayout layout = testing_support::ReadPeLayout(file);
    EXPECT_FALSE(layout.hasSymbolTable) << "the program file keeps its symbol table";
    ASSERT_FALSE(layout.sections.empty());
    for (const std::string& name : layout.sections) {
        EXPECT_NE(name.rfind(".debug", 0), 0u) << "debugging section " << name;
        EXPECT_NE(name.front(), '/') << "a long section name without a string table: " << name;
    }
    EXPECT_NE(std::find(layout.sections.begin(), layout.sections.end(), ".text"), layout.sections.end());
    EXPECT_NE(std::find(layout.sections.begin(), layout.sections.end(), ".rsrc"), layout.sections.end());
}

TEST(ProgramFile, ImportsOnlyWindowsOwnLibraries) {
    const auto file = testing_support::ReadBuiltFile("bin/dunvel.exe");
    ASSERT_FALSE(file.empty());
    const testing_support::PeLayout layout = testing_support::ReadPeLayout(file);
    // The C++ runtime is linked in; msvcrt.dll is the C library Windows itself ships.
    const std::set<std::string> allowed{"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "MSVCRT.DLL"};
    ASSERT_FALSE(layout.imports.empty());
    for (const std::string& library : layout.imports)
        EXPECT_TRUE(allowed.count(Upper(library))) << "imports " << library;
}

}  // namespace
