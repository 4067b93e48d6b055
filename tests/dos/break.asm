; BREAK.COM: a resident test helper that presses Ctrl-C at every key read:
; int 21h 08h, and 3Fh on handle 0, raise int 23h first, as DOS does when it
; finds Ctrl-C waiting. Should the int 23h handler return, the read goes on.
        cpu     8086
        bits    16
        org     100h

DosVector           equ 21h
BreakVector         equ 23h
DosSetVector        equ 25h
DosGetVector        equ 35h
DosKeepResident     equ 3100h
DosCharInputNoEcho  equ 08h
DosReadHandle       equ 3Fh

Start:
        jmp     Install

PreviousHandler dd      0

Handler:
        cmp     ah, DosCharInputNoEcho
        je      .Break
        cmp     ah, DosReadHandle
        jne     .Chain
        test    bx, bx
        jnz     .Chain
.Break:
        int     BreakVector
.Chain:
        jmp     far [cs:PreviousHandler]
ResidentEnd:

Install:
        mov     ax, (DosGetVector << 8) | DosVector
        int     DosVector
        mov     [PreviousHandler], bx
        mov     [PreviousHandler + 2], es
        mov     dx, Handler
        mov     ax, (DosSetVector << 8) | DosVector
        int     DosVector
        mov     dx, (ResidentEnd - $$ + 100h + 15) / 16
        mov     ax, DosKeepResident
        int     DosVector
