; Start-up of KWSHIFT.COM. DOS enters at offset 100h with CS = DS = ES = SS =
; the program segment prefix and SP at the top of the memory it gave us.
; In order: the processor check, the stack, the memory check, .bss, the entry.
; RunUtility takes no arguments, so the call is the same under any -mregparm.

        bits    16

        extern  BssStart, BssEnd, FootprintEnd, FootprintParagraphs
        extern  RunUtility              ; app/utility.h, C linkage

DosVector       equ 21h
DosWriteHandle  equ 40h
DosTerminate    equ 4Ch
ErrorHandle     equ 2
FailureExitCode equ 1
HighFlagBits    equ 0F000h              ; FLAGS bits 12-15
PspMemoryEnd    equ 02h                 ; segment just past our memory

        section .startup progbits alloc exec nowrite align=1

        global  Start

; Up to Start386 this must run on an 8086: the assembler accepts nothing newer.
        cpu     8086
Start:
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
        je      .OldProcessor
        ; The 286 in real mode keeps them clear: try to set them.
        mov     ax, cx
        or      ax, HighFlagBits
        push    ax
        popf
        pushf
        pop     ax
        push    cx
        popf
        test    ax, HighFlagBits
        jnz     Start386
.OldProcessor:
        mov     dx, ProcessorMessage
        mov     cx, ProcessorMessageLength

; DX = message, CX = its length: written to standard error, then exit code 1.
Fail:
        mov     ah, DosWriteHandle
        mov     bx, ErrorHandle
        int     DosVector
        mov     ax, (DosTerminate << 8) | FailureExitCode
        int     DosVector

        cpu     386
Start386:
        ; DOS sets only SP, but the compiled code addresses the stack through
        ; ESP: clear its upper half (and align it to 4 on the way).
        and     esp, 0FFFCh
        ; The image, .bss and the stack reserve must fit in the memory DOS
        ; gave us (its end is in the PSP; DOSBox sets SP to FFFEh even in a
        ; smaller block), and SP must be above them.
        mov     ax, [PspMemoryEnd]
        mov     bx, cs
        sub     ax, bx
        cmp     ax, FootprintParagraphs
        jb      .NoMemory
        cmp     sp, FootprintEnd
        jae     .Memory
.NoMemory:
        mov     dx, MemoryMessage
        mov     cx, MemoryMessageLength
        jmp     Fail
.Memory:
        ; DOS leaves the memory after the image as it finds it.
        cld
        mov     di, BssStart
        mov     cx, BssEnd
        sub     cx, di
        xor     al, al
        rep     stosb
        ; A near call that pushes a 32-bit return address, as the compiled
        ; code expects (not "o32 call", which keeps a 16-bit displacement).
        call    dword RunUtility

        section .note.GNU-stack noalloc noexec nowrite progbits

        section .rodata progbits alloc noexec nowrite align=1

ProcessorMessage:
        db      "KWSHIFT needs an 80386 or later processor.", 13, 10
ProcessorMessageLength equ $ - ProcessorMessage

MemoryMessage:
        db      "Not enough memory to run KWSHIFT.", 13, 10
MemoryMessageLength equ $ - MemoryMessage
