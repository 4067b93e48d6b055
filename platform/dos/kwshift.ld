/* KWSHIFT.COM: one segment, loaded by DOS at offset 100h after the program
   segment prefix. The file is the start-up stub, the image and the unpacker
   (README.md in this folder maps them from load to run). The stub runs where
   DOS loads it; the image is linked where it runs, at 100h over the stub,
   and the unpacker where the stub moves it, in the stack reserve. .bss
   follows the image and is not stored in the file; the stack reserve follows
   .bss, and SP moves to its top. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(Start)

/* Room for hardware interrupt handlers and resident programs, which run on
   the current stack. The DOSBox rows measure the program's own deepest use;
   the stack reserve keeps at least this much above it. */
InterruptRoom = 512;
/* The stack reserve is at least this long, and longer by the alignment of
   its top and where the start-up needs more (StackReserve, below). */
MinimumStackReserve = 656;

SECTIONS
{
    . = 0x100;
    ImageStart = .;
    /* The stub and the texts it may show: dead once the image is unpacked. */
    .startup : {
        KEEP(*(.startup))
    }
    .refusals : {
        KEEP(*(.refusals))
    }
    StubEnd = .;
    /* The image, in the file after the stub, where the packer packs it: each
       of its sections as far from its address as the first.
       Code needs no alignment: 4-byte aligned objects only add padding. */
    ImageInFile = StubEnd - ImageStart;
    .text ImageStart : AT(ImageStart + ImageInFile) SUBALIGN(1) {
        *(.text .text.*)
    }
    /* Nor does data: x86 reads unaligned words, and alignment only pads. */
    .rodata : AT(ADDR(.rodata) + ImageInFile) SUBALIGN(1) {
        *(.rodata .rodata.*)
    }
    .data : AT(ADDR(.data) + ImageInFile) SUBALIGN(1) {
        *(.data .data.*)
    }
    /* The linker makes these for every link; this image has no use for them. */
    .got : {
        *(.got) *(.got.plt) *(.igot.plt) *(.iplt)
    }
    ASSERT(SIZEOF(.got) == 0, "KWSHIFT.COM must not need a global offset table")
    .rel : {
        *(.rel.*)
    }
    ASSERT(SIZEOF(.rel) == 0, "KWSHIFT.COM must not need run-time relocations")
    ImageEnd = .;
    ImageSize = ImageEnd - ImageStart;

    /* The start and end symbols stay inside the section, so alignment of
       the section cannot leave them outside the area the unpacker zeroes.
       At ImageEnd itself: its objects are byte-aligned, so no padding.
       Not in the file: its load address is only set apart from the image's. */
    .bss ImageEnd (NOLOAD) : AT(ADDR(.bss)) SUBALIGN(1) {
        BssStart = .;
        *(.bss .bss.*)
        *(COMMON)
        BssEnd = .;
    }
    BssSize = BssEnd - BssStart;
    /* As linked, the stub moves the image stored whole and the unpacker;
       a program with little .bss (DOSCHECK.COM) needs a longer reserve to
       hold them below the interrupt room. */
    WholeCopyLength = ImageSize + SIZEOF(.unpack);
    StackTop = MAX(ALIGN(BssEnd, 4) + MinimumStackReserve, ALIGN(StubEnd + WholeCopyLength + InterruptRoom, 4));
    /* The stack reserve: all the stack the program has, from StackTop down to .bss. */
    StackReserve = StackTop - BssEnd;
    FootprintEnd = StackTop;
    FootprintParagraphs = (FootprintEnd + 15) / 16;
    /* Until SP moves, interrupts run on the stack DOS gave us, at the top of
       our block: what the stub moves up ends below their room. */
    PackedCopyEnd = FootprintEnd - InterruptRoom;
    /* The unpacker, in the file after the image, runs at the end of what the
       stub moves, and goes on running after SP moves to StackTop: below the
       interrupt room there too, and above .bss, which it zeroes. */
    .unpack PackedCopyEnd - SIZEOF(.unpack) : AT(ImageEnd + ImageInFile) {
        KEEP(*(.unpack))
    }
    UnpackerStart = ADDR(.unpack);
    UnpackerSize = SIZEOF(.unpack);
    ASSERT(UnpackerStart >= BssEnd, "the unpacker must lie above .bss, which it zeroes")
    ASSERT(PackedCopyEnd - WholeCopyLength >= StubEnd, "the image stored whole must move up, not down")
    FileEnd = LOADADDR(.unpack) + UnpackerSize;
    ASSERT(FileEnd <= FootprintEnd, "KWSHIFT.COM as linked must fit in its footprint")
    ASSERT(FootprintEnd <= 0xFFFE, "KWSHIFT.COM and its stack do not fit in one segment")

    /DISCARD/ : {
        *(.comment)
        *(.note.GNU-stack)
        *(.note.gnu.property)
        *(.llvm_addrsig)
    }
}
