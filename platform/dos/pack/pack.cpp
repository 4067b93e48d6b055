// Packs KWSHIFT.COM's image for start.asm to unpack, and proves that it
// unpacks in place, in the memory the program is given, to the same bytes.
//   pack IMAGE PACKED PACKED-START LENGTH-AT LAST-AT COPY-END
// Addresses are offsets in the program's segment (the image starts at 100h):
// the stream replaces the image from PACKED-START on; its length and the
// address of its last byte go into the words at LENGTH-AT and LAST-AT, and
// start.asm moves it up to end at COPY-END before it unpacks it.
#include "platform/dos/pack/lz.h"

#include <stdio.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr size_t Origin = 0x100;
constexpr size_t SegmentSize = 0x10000;

[[noreturn]] void Fail(const std::string& what) {
    (void)fprintf(stderr, "pack: %s\n", what.c_str());
    exit(1);
}

size_t Address(const char* text) {
    char* end = nullptr;
    const unsigned long value = strtoul(text, &end, 0);
    if (*text == '\0' || *end != '\0' || value < Origin || value >= SegmentSize) {
        Fail(std::string("not an address in the program's segment: ") + text);
    }
    return value;
}

std::vector<uint8_t> ReadImage(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(std::string("cannot read ") + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutWord(std::vector<uint8_t>& image, size_t address, size_t value) {
    image.at(address - Origin) = static_cast<uint8_t>(value);
    image.at(address - Origin + 1) = static_cast<uint8_t>(value >> 8);
}

// What start.asm does with the packed file: a backward byte copy up to
// COPY-END, then the unpacking; the result must be the image.
void ProveUnpacking(const std::vector<uint8_t>& packed, const std::vector<uint8_t>& image,
                    size_t packedStart, size_t copyEnd) {
    const size_t length = packed.size() - (packedStart - Origin);
    if (copyEnd - length < packedStart) {
        Fail("the stream would move down, not up: COPY-END is too low");
    }
    std::vector<uint8_t> memory(SegmentSize, 0);
    std::copy(packed.begin(), packed.end(), memory.begin() + Origin);
    for (size_t n = length; n-- > 0;) {
        memory[copyEnd - length + n] = memory[packedStart + n];
    }
    const long written = UnpackInPlace(memory, copyEnd - length, packedStart);
    const size_t bodySize = image.size() - (packedStart - Origin);
    if (written != static_cast<long>(bodySize) ||
        !std::equal(image.begin() + static_cast<long>(packedStart - Origin), image.end(),
                    memory.begin() + static_cast<long>(packedStart))) {
        Fail("the stream does not unpack in place to the image: COPY-END is too low");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        Fail("usage: pack IMAGE PACKED PACKED-START LENGTH-AT LAST-AT COPY-END");
    }
    std::vector<uint8_t> image = ReadImage(argv[1]);
    const size_t packedStart = Address(argv[3]);
    const size_t lengthAt = Address(argv[4]);
    const size_t lastAt = Address(argv[5]);
    const size_t copyEnd = Address(argv[6]);
    if (packedStart - Origin > image.size() || lengthAt + 2 > packedStart ||
        lastAt + 2 > packedStart) {
        Fail("the words to write must lie before PACKED-START, inside the image");
    }
    const auto body = std::span(image).subspan(packedStart - Origin);
    const std::vector<uint8_t> stream = Pack(body);
    if (stream.size() >= body.size()) {
        Fail("packing does not make the image smaller");
    }

    std::vector<uint8_t> packed(image.begin(),
                                image.begin() + static_cast<long>(packedStart - Origin));
    PutWord(packed, lengthAt, stream.size());
    PutWord(packed, lastAt, packedStart + stream.size() - 1);
    packed.insert(packed.end(), stream.begin(), stream.end());
    ProveUnpacking(packed, image, packedStart, copyEnd);

    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(packed.data()),
              static_cast<std::streamsize>(packed.size()));
    if (!out.flush()) {
        Fail(std::string("cannot write ") + argv[2]);
    }
    return 0;
}
