// Build-time generator: draws the built-in pictures and writes them as BMP files
// (for the tests and for looking at) and as a C++ source that compiles them into
// the program.
//
//   generate OUTPUT_DIR

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp.hpp"
#include "sheet.hpp"

namespace {

namespace fs = std::filesystem;

struct Blob {
    const char* function;  // accessor in assets::embedded
    const char* file;      // BMP file written beside the source
    std::vector<std::uint8_t> bytes;
};

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string EmbedSource(const std::vector<Blob>& blobs) {
    std::string src = "// Written by the asset generator; do not edit.\n#include \"pictures.hpp\"\n\nnamespace assets::embedded {\nnamespace {\n";
    for (const Blob& blob : blobs) {
        src += "const unsigned char k" + std::string(blob.function) + "[" + std::to_string(blob.bytes.size()) + "] = {";
        for (std::size_t i = 0; i < blob.bytes.size(); ++i) {
            if (i % 32 == 0) src += "\n";
            src += std::to_string(blob.bytes[i]);
            src += ',';
        }
        src += "\n};\n";
    }
    src += "}  // namespace\n\n";
    for (const Blob& blob : blobs) {
        src += "std::span<const unsigned char> " + std::string(blob.function) + "() { return k" + blob.function + "; }\n";
    }
    src += "\n}  // namespace assets::embedded\n";
    return src;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate OUTPUT_DIR\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        fs::create_directories(out);

        std::vector<Blob> blobs;
        blobs.push_back({"SheetBmp", "sheet.bmp", assets::EncodeBmp24(assets::BuildSheet())});

        for (const Blob& blob : blobs) WriteFile(out / blob.file, std::string(blob.bytes.begin(), blob.bytes.end()));
        WriteFile(out / "pictures.cpp", EmbedSource(blobs));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate: %s\n", e.what());
        return 1;
    }
    return 0;
}
