// Packs KWSHIFT.COM for startup.asm to unpack, and proves, in a model of the
// program's memory, that the start-up gives back the image.
//   pack WHOLE PACKED NAME=ADDRESS...
// WHOLE is the file as linked: the stub, the image stored whole, the unpacker.
// PACKED gets the stub, the image's stream and the unpacker, with the number
// of bytes the stub moves written into its immediate at CopyLength. The names
// are kwshift.ld's and startup.asm's symbols (platform/dos/README.md), offsets
// in the program's segment, where the file starts at 100h.
#include "tools/pack/lz.h"

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

constexpr size_t Origin = 0x100;
constexpr size_t SegmentSize = 0x10000;

[[noreturn]] void Fail(const std::string& what) {
    (void)fprintf(stderr, "pack: %s\n", what.c_str());
    exit(1);
}

std::string Hex(size_t value) {
    char text[16];
    (void)snprintf(text, sizeof text, "%04zXh", value);
    return text;
}

// What make-com passes: each symbol start-up depends on.
struct Layout {
    size_t ImageStart, StubEnd, ImageEnd, BssStart, BssEnd, StackTop, FootprintEnd;
    size_t InterruptRoom, PackedCopyEnd, UnpackerStart, UnpackerSize, WholeCopyLength, CopyLength;
};

Layout ReadLayout(int count, char** arguments) {
    std::map<std::string, size_t> values;
    for (int n = 0; n < count; ++n) {
        const std::string argument = arguments[n];
        const size_t equals = argument.find('=');
        char* end = nullptr;
        const unsigned long value =
            equals == std::string::npos ? 0 : strtoul(argument.c_str() + equals + 1, &end, 0);
        if (equals == std::string::npos || end == nullptr || *end != '\0' || value >= SegmentSize) {
            Fail("not NAME=ADDRESS in the program's segment: " + argument);
        }
        values[argument.substr(0, equals)] = value;
    }
    auto take = [&values](const char* name) {
        const auto found = values.find(name);
        if (found == values.end()) {
            Fail(std::string("no value for ") + name);
        }
        return found->second;
    };
    return {take("ImageStart"),    take("StubEnd"),       take("ImageEnd"),
            take("BssStart"),      take("BssEnd"),        take("StackTop"),
            take("FootprintEnd"),  take("InterruptRoom"), take("PackedCopyEnd"),
            take("UnpackerStart"), take("UnpackerSize"),  take("WholeCopyLength"),
            take("CopyLength")};
}

std::vector<uint8_t> ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(std::string("cannot read ") + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A word of the file at an address of the program's segment, as the stub reads it.
size_t GetWord(const std::vector<uint8_t>& file, size_t address) {
    return file.at(address - Origin) | static_cast<size_t>(file.at(address - Origin + 1)) << 8;
}

void PutWord(std::vector<uint8_t>& file, size_t address, size_t value) {
    file.at(address - Origin) = static_cast<uint8_t>(value);
    file.at(address - Origin + 1) = static_cast<uint8_t>(value >> 8);
}

// The file as linked: its three parts where the layout says they are, and the
// stub's immediate holding what the linker put there (else CopyLength is not
// on the word the stub's move reads).
void CheckWhole(const std::vector<uint8_t>& whole, const Layout& at) {
    if (at.ImageStart != Origin || at.StubEnd < Origin || at.ImageEnd < at.ImageStart ||
        whole.size() != at.StubEnd - Origin + (at.ImageEnd - at.ImageStart) + at.UnpackerSize) {
        Fail("the file as linked is not the stub, the image and the unpacker");
    }
    if (at.CopyLength < Origin || at.CopyLength + 2 > at.StubEnd) {
        Fail("CopyLength " + Hex(at.CopyLength) + " is not a word of the stub");
    }
    const size_t linked = GetWord(whole, at.CopyLength);
    if (linked != at.WholeCopyLength) {
        Fail("the immediate at CopyLength (" + Hex(at.CopyLength) + ") holds " + Hex(linked) +
             " as linked, not WholeCopyLength (" + Hex(at.WholeCopyLength) +
             "): CopyLength must label the word the stub's move reads, which the linker sets");
    }
}

// Fails with `what` unless `sound`.
void Require(bool sound, const std::string& what) {
    if (!sound) {
        Fail(what);
    }
}

// What startup.asm does with PACKED, step by step, in the segment: the stub
// reads its count at CopyLength, moves what follows it up to end at
// PackedCopyEnd and jumps to the unpacker there, which unpacks the stream to
// ImageStart, zeroes .bss and moves SP to StackTop before it jumps into the
// image. Until then interrupts push below the SP DOS gave, at or above
// FootprintEnd; after it, below StackTop.
void ProveStartUp(const std::vector<uint8_t>& packed, const std::vector<uint8_t>& whole,
                  const Layout& at) {
    const size_t fileEnd = Origin + packed.size();
    Require(fileEnd <= at.FootprintEnd, "the file does not fit in its footprint");
    Require(at.PackedCopyEnd + at.InterruptRoom <= at.FootprintEnd,
            "the stub moves the stream into the interrupt room under the stack DOS gave");
    std::vector<uint8_t> memory(SegmentSize, 0);
    std::copy(packed.begin(), packed.end(), memory.begin() + Origin);

    const size_t count = GetWord(packed, at.CopyLength);
    Require(at.StubEnd + count == fileEnd,
            "the stub's count at CopyLength is " + Hex(count) + ", not what follows the stub");
    const size_t movedTo = at.PackedCopyEnd - count;
    Require(at.PackedCopyEnd >= count && movedTo >= at.StubEnd,
            "the stub would move the stream down, over itself: PackedCopyEnd is too low");
    for (size_t n = count; n-- > 0;) { // std; rep movsb
        memory[movedTo + n] = memory[at.StubEnd + n];
    }
    Require(at.PackedCopyEnd - at.UnpackerSize == at.UnpackerStart,
            "the unpacker does not land where it is linked");
    const auto unpacker = whole.end() - static_cast<long>(at.UnpackerSize);
    Require(std::equal(unpacker, whole.end(), memory.begin() + static_cast<long>(at.UnpackerStart)),
            "the unpacker is not at the end of what the stub moves");

    // The unpacker may neither read nor write its own bytes.
    const long written =
        UnpackInPlace(std::span(memory).first(at.UnpackerStart), movedTo, at.ImageStart);
    const size_t imageSize = at.ImageEnd - at.ImageStart;
    const auto image = whole.begin() + static_cast<long>(at.StubEnd - Origin);
    Require(written == static_cast<long>(imageSize) &&
                std::equal(image, image + static_cast<long>(imageSize),
                           memory.begin() + static_cast<long>(at.ImageStart)),
            "the stream does not unpack in place to the image: PackedCopyEnd is too low");

    Require(at.BssStart >= at.ImageEnd && at.BssEnd <= at.UnpackerStart,
            "zeroing .bss would overwrite the unpacker that does it");
    Require(at.UnpackerStart + at.UnpackerSize + at.InterruptRoom <= at.StackTop,
            "the unpacker lies in the interrupt room under StackTop, where it goes on running");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        Fail("usage: pack WHOLE PACKED NAME=ADDRESS...");
    }
    const std::vector<uint8_t> whole = ReadFile(argv[1]);
    const Layout at = ReadLayout(argc - 3, argv + 3);
    CheckWhole(whole, at);

    const size_t stubSize = at.StubEnd - Origin;
    const size_t imageSize = at.ImageEnd - at.ImageStart;
    const std::vector<uint8_t> stream = Pack(std::span(whole).subspan(stubSize, imageSize));
    // The unpacker takes a stream of the image's length for the image stored whole.
    if (stream.size() >= imageSize) {
        Fail("packing does not make the image smaller");
    }
    std::vector<uint8_t> packed(whole.begin(), whole.begin() + static_cast<long>(stubSize));
    PutWord(packed, at.CopyLength, stream.size() + at.UnpackerSize);
    packed.insert(packed.end(), stream.begin(), stream.end());
    packed.insert(packed.end(), whole.end() - static_cast<long>(at.UnpackerSize), whole.end());
    ProveStartUp(packed, whole, at);

    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()),
              static_cast<std::streamsize>(packed.size()));
    if (!out.flush()) {
        Fail(std::string("cannot write ") + argv[2]);
    }
    return 0;
}
