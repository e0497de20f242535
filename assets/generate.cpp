// Build-time generator: draws the built-in pictures and writes them as BMP files
// (for the tests and for looking at) and as a C++ source that compiles them into
// the program. Given the program's name and version, it also writes the icon
// images, the icon group and the resource script that carries them and the
// version block into the program file.
//
//   generate OUTPUT_DIR [--name PROGRAM_NAME --product PRODUCT_NAME --version MAJOR.MINOR.PATCH.TWEAK]

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "arrows.hpp"
#include "bmp.hpp"
#include "icons.hpp"
#include "resource_script.hpp"
#include "sheet.hpp"

namespace {

namespace fs = std::filesystem;

struct Blob {
    const char* function;  // accessor in assets::embedded
    const char* file;      // file written beside the source, or null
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

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

struct Options {
    fs::path out;
    std::optional<assets::ProgramIdentity> identity;  // absent: pictures only
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    if (argc < 2) return std::nullopt;
    Options options{argv[1], std::nullopt};
    std::string name, product, version;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 == argc) return std::nullopt;
        const std::string_view flag = argv[i];
        if (flag == "--name")
            name = argv[i + 1];
        else if (flag == "--product")
            product = argv[i + 1];
        else if (flag == "--version")
            version = argv[i + 1];
        else
            return std::nullopt;
    }
    if (name.empty() && product.empty() && version.empty()) return options;
    const auto numbers = assets::ParseVersion(version);
    if (name.empty() || product.empty() || !numbers) return std::nullopt;
    options.identity = assets::ProgramIdentity{*numbers, product, name};
    return options;
}

// The three icon images, their group and the resource script naming them.
void WriteResources(const fs::path& out, const assets::ProgramIdentity& identity) {
    struct Picture {
        std::uint16_t id;
        int bitsPerPixel;
        assets::IconImage image;
    };
    const Picture pictures[] = {
        {assets::icon::kId32Colour2, 1, assets::DrawIcon32Colour2()},
        {assets::icon::kId32Colour16, 4, assets::DrawIcon32Colour16()},
        {assets::icon::kId16Colour16, 4, assets::DrawIcon16Colour16()},
    };

    std::vector<assets::IconGroupEntry> entries;
    std::vector<assets::RawResource> raw;
    for (const Picture& p : pictures) {
        const auto bytes = assets::EncodeIconImage(p.image, p.bitsPerPixel);
        const std::string file = "icon_" + std::to_string(p.id) + ".bin";
        WriteFile(out / file, bytes);
        entries.push_back({p.image.width(), p.image.height(), p.bitsPerPixel, static_cast<std::uint32_t>(bytes.size()), p.id});
        raw.push_back({assets::resource::kTypeIcon, p.id, file});
    }
    WriteFile(out / "icon_group.bin", assets::EncodeIconGroup(entries));
    raw.push_back({assets::resource::kTypeIconGroup, assets::resource::kIconGroupId, "icon_group.bin"});

    WriteFile(out / "resources.rc", assets::ResourceScript(raw, identity));
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: generate OUTPUT_DIR [--name PROGRAM_NAME --product PRODUCT_NAME --version "
                     "MAJOR.MINOR.PATCH.TWEAK]\n");
        return 2;
    }
    try {
        const fs::path& out = options->out;
        fs::create_directories(out);

        std::vector<Blob> blobs;
        blobs.push_back({"SheetBmp", "sheet.bmp", assets::EncodeBmp24(assets::BuildSheet())});
        blobs.push_back({"ArrowDownBmp", "arrow_down.bmp", assets::EncodeBmp24(assets::BuildArrowDown())});
        blobs.push_back({"ArrowUpBmp", "arrow_up.bmp", assets::EncodeBmp24(assets::BuildArrowUp())});
        // The window's own icons, made from the same images as the program file's icon.
        blobs.push_back({"WindowIcon32", nullptr, assets::EncodeIconImage(assets::DrawIcon32Colour16(), 4)});
        blobs.push_back({"WindowIcon16", nullptr, assets::EncodeIconImage(assets::DrawIcon16Colour16(), 4)});

        for (const Blob& blob : blobs)
            if (blob.file) WriteFile(out / blob.file, blob.bytes);
        WriteFile(out / "pictures.cpp", EmbedSource(blobs));

        if (options->identity) WriteResources(out, *options->identity);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "generate: %s\n", e.what());
        return 1;
    }
    return 0;
}
