/* KWSHIFT.COM: one segment, loaded by DOS at offset 100h after the program
   segment prefix. .bss follows the image and is not stored in the file; the
   stack reserve follows .bss, and the start-up stub moves SP to its top. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(Start)

/* Room for hardware interrupt handlers and resident programs, which run on
   the current stack. The DOSBox rows measure the program's own deepest use;
   the reserve keeps at least this much above it. */
InterruptRoom = 512;
StackReserve = 656;

SECTIONS
{
    . = 0x100;
    /* The stub and the texts it may show run before the rest is unpacked. */
    .startup : {
        KEEP(*(.startup))
    }
    .refusals : {
        KEEP(*(.refusals))
    }
    /* The rest is stored packed. Code needs no alignment: 4-byte aligned
       objects only add padding. */
    PackedStart = .;
    .text : SUBALIGN(1) {
        *(.text .text.*)
    }
    /* Nor does data: x86 reads unaligned words, and alignment only pads. */
    .rodata : SUBALIGN(1) {
        *(.rodata .rodata.*)
    }
    .data : SUBALIGN(1) {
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

    /* The start and end symbols stay inside the section, so alignment of
       the section cannot leave them outside the area the stub zeroes. */
    .bss (NOLOAD) : SUBALIGN(1) {
        BssStart = .;
        *(.bss .bss.*)
        *(COMMON)
        BssEnd = .;
    }
    BssSize = BssEnd - BssStart;
    StackTop = ALIGN(BssEnd, 4) + StackReserve;
    FootprintEnd = StackTop;
    /* While the image unpacks, interrupts run on the stack DOS gave us, at
       the top of our block: the packed stream ends below their room. */
    PackedCopyEnd = FootprintEnd - InterruptRoom;
    FootprintParagraphs = (FootprintEnd + 15) / 16;
    ASSERT(FootprintEnd <= 0xFFFE, "KWSHIFT.COM and its stack do not fit in one segment")

    /DISCARD/ : {
        *(.comment)
        *(.note.GNU-stack)
        *(.note.gnu.property)
        *(.llvm_addrsig)
    }
}
