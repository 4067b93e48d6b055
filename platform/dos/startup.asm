; Start-up of KWSHIFT.COM: the stub and the unpacker. DOS enters at offset
; 100h with CS = DS = ES = SS = the program segment prefix and SP at the top
; of the memory it gave us (or at FFFEh, as DOSBox does, whatever the block's
; size).
; The file is this stub, the image (packed), then the unpacker; README.md in
; this folder maps it from load to run. The stub checks the DOS version, the
; processor and the memory, and moves what follows it up; the unpacker unpacks
; the image into place at 100h, over the stub, zeroes .bss, moves the stack and
; sets the break and critical-error handlers, and jumps to the entry. Only the
; image stays: the handlers (handlers.asm) and the gates (gates.asm) are in it.
; RunUtility takes no arguments, so the jump to it is the same under any -mregparm.

        bits    16

        extern  ImageStart, ImageSize, StubEnd, BssStart, BssSize, StackTop
        extern  FootprintParagraphs, PackedCopyEnd, WholeCopyLength
        extern  RunUtility              ; app/utility.h, C linkage
        extern  ExitStopped, CriticalError ; handlers.asm

%include "dos.inc"
%include "critical_error.inc"

DosPrintString  equ 0900h
DosSetVector    equ 2500h
DosGetVersion   equ 3000h
TerminateVector equ 20h                 ; DOS 1.x has no 4Ch
BreakVector     equ 23h
HighFlagBits    equ 0F000h              ; FLAGS bits 12-15
ProtectedMode   equ 1                   ; machine status word bit 0
PspMemoryEnd    equ 02h                 ; segment just past our memory

        section .startup progbits alloc exec nowrite align=1

        global  Start, Start286, Start386, CopyLength

; From Start up to Start286 only 8086 instructions: the version check, the
; 8086/80186 test and every refusal run here.
        cpu     8086
Start:
        ; DOS 1.x answers AL = 0; before 3.0 int 2Fh may not be there at all.
        mov     ax, DosGetVersion
        int     DosVector
        cmp     al, 3
        jae     Version3
        mov     dx, RefusalPrefix
        test    al, al
        jnz     Version2
        ; No handles and no exit code on DOS 1.x: the prefix, the text and
        ; its '$' are one string.
        mov     ah, DosPrintString >> 8
        int     DosVector
        int     TerminateVector
Version2:
        ; DX = RefusalPrefix, which the version text follows: one write.
        mov     cx, RefusalPrefixLength + VersionTextLength
        jmp     short WriteRefusal
OldProcessor:
        mov     dx, ProcessorText
        mov     cx, ProcessorTextLength

; DX = text, CX = its length: written in the error form on standard error,
; then exit code 1.
Refuse:
        push    cx
        push    dx
        mov     dx, RefusalPrefix
        mov     cx, RefusalPrefixLength
        call    WriteError
        pop     dx
        pop     cx
WriteRefusal:
        call    WriteError
        mov     ax, DosTerminate | FailureExitCode
        int     DosVector

WriteError:
        mov     ah, DosWriteHandle >> 8
        mov     bx, ErrorHandle
        int     DosVector
        ret

Version3:
        ; The 8086 and 80186 keep FLAGS bits 12-15 set: try to clear them.
        pushf
        pop     ax
        mov     cx, ax
        and     ax, ~HighFlagBits
        push    ax
        popf
        pushf
        pop     ax
        and     ax, HighFlagBits
        cmp     ax, HighFlagBits
        je      OldProcessor

        cpu     286
Start286:
        ; In virtual-8086 mode (a 386 or later) PUSHF and POPF may trap, and
        ; the FLAGS test then shows what the monitor emulates.
        smsw    ax
        test    al, ProtectedMode
        jnz     Start386
        ; The 286 in real mode keeps bits 12-15 clear: try to set them.
        mov     ax, cx
        or      ax, HighFlagBits
        push    ax
        popf
        pushf
        pop     ax
        push    cx
        popf
        test    ax, HighFlagBits
        jz      OldProcessor

        cpu     386
Start386:
        ; The image, .bss and the stack reserve, which also hold the file,
        ; must fit in the memory DOS gave us (its end is in the PSP).
        mov     ax, cs
        add     ax, FootprintParagraphs
        cmp     ax, [PspMemoryEnd]
        jbe     Memory
        mov     dx, MemoryText
        mov     cx, MemoryTextLength
        jmp     Refuse
Memory:
        ; What follows the stub in the file, the packed image and the
        ; unpacker, moves up to end at PackedCopyEnd, below the room that
        ; interrupts take on the stack DOS gave us at the top of our block.
        ; The unpacker is linked where it lands. The packer writes into this
        ; immediate the number of bytes to move; as linked it is
        ; WholeCopyLength, the image stored whole and the unpacker.
        mov     bx, strict word WholeCopyLength
CopyLength equ $ - 2
        lea     si, [bx + StubEnd - 1]
        mov     di, PackedCopyEnd - 1
        mov     cx, bx
        std
        rep     movsb
        cld
        jmp     Unpack

; Runs where the stub moved it, in the stack reserve above .bss and below the
; interrupt room under StackTop: nothing it writes, nor the stack it moves to,
; reaches it. BX: the number of bytes moved; DI: just below them.
        section .unpack progbits alloc exec nowrite align=1

Unpack:
        lea     si, [di + 1]
        mov     di, ImageStart
        cmp     bx, WholeCopyLength
        jne     .Packed
        ; As linked, without the packer, the image moves down into place.
        mov     cx, ImageSize
        rep     movsb
        jmp     short Unpacked
.Packed:
        ; The stream (tools/pack/lz.h) unpacks forward, ahead of what it writes.
        xor     dx, dx                  ; DL: the flags left, a marker bit above them
NextItem:
        shr     dl, 1
        jnz     .Flag
        lodsb
        stc
        rcr     al, 1
        xchg    dx, ax
.Flag:
        jc      .Match
        movsb
        jmp     short NextItem
.Match:
        lodsw
        mov     cx, ax
        shr     ax, 4                   ; the distance; 0 ends the stream
        jz      Unpacked
        and     cx, 0Fh
        inc     cx
        inc     cx
        push    si
        mov     si, di
        sub     si, ax
        rep     movsb
        pop     si
        jmp     short NextItem
Unpacked:
        ; DOS leaves the memory after the image as it finds it.
        mov     di, BssStart
        mov     cx, BssSize
        xor     al, al
        rep     stosb
        ; The stack moves into our block (DOSBox leaves SP at FFFEh even when
        ; the block is smaller); the compiled code addresses it through ESP.
        mov     esp, StackTop
        mov     dx, ExitStopped
        mov     ax, DosSetVector | BreakVector
        int     DosVector
        ; int 24h: CriticalError, which asks the handler that was there.
        mov     dx, CriticalError
        mov     al, CriticalVector
        int     DosVector
        ; RunUtility ends the program itself (app/utility.h): no return address.
        jmp     RunUtility

        section .note.GNU-stack noalloc noexec nowrite progbits

; The refusals' texts, shown before the image is unpacked.
        section .refusals progbits alloc noexec nowrite align=1

RefusalPrefix:
        db      13, 10, "ERROR: ", 7
RefusalPrefixLength equ $ - RefusalPrefix
VersionText:
        db      "KWSHIFT needs DOS 3.0 or later.", 13, 10
VersionTextLength equ $ - VersionText
        db      "$"

ProcessorText:
        db      "KWSHIFT needs an 80386 or later processor.", 13, 10
ProcessorTextLength equ $ - ProcessorText

MemoryText:
        db      "Not enough memory to run KWSHIFT.", 13, 10
MemoryTextLength equ $ - MemoryText
