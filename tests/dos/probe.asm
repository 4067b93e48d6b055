; PROBE.COM: writes to standard output what DOS handed it, for the harness's
; own tests: the 128 bytes at 80h of its program segment prefix (the command
; tail with its length byte), then two words, low byte first: its initial SP
; and the paragraphs of memory it was given (from its PSP).
        cpu     8086
        bits    16
        org     100h

DosVector           equ 21h
DosWriteHandle      equ 4000h
DosTerminate        equ 4C00h
StandardOutput      equ 1
PspMemoryEnd        equ 02h
PspTailArea         equ 80h
PspTailAreaSize     equ 128

Start:
        mov     [InitialSp], sp
        mov     ax, [PspMemoryEnd]
        mov     bx, cs
        sub     ax, bx
        mov     [MemoryParagraphs], ax
        mov     dx, PspTailArea
        mov     cx, PspTailAreaSize
        call    Write
        mov     dx, InitialSp
        mov     cx, 4
        call    Write
        mov     ax, DosTerminate
        int     DosVector

Write:
        mov     bx, StandardOutput
        mov     ah, DosWriteHandle >> 8
        int     DosVector
        ret

InitialSp       dw      0
MemoryParagraphs dw     0
