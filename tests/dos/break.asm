; BREAK.COM: a resident test helper that presses Ctrl-C at every key read:
; int 21h 08h, and 3Fh on handle 0, raise int 23h first, as DOS does when it
; finds Ctrl-C waiting. Should the int 23h handler return, the read goes on.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

BreakVector         equ 23h
DosCharInputNoEcho  equ 0800h
DosReadHandle       equ 3F00h

Start:
        jmp     Install

PreviousHandler dd      0

Handler:
        cmp     ah, DosCharInputNoEcho >> 8
        je      .Break
        cmp     ah, DosReadHandle >> 8
        jne     .Chain
        test    bx, bx
        jnz     .Chain
.Break:
        int     BreakVector
.Chain:
        jmp     far [cs:PreviousHandler]
ResidentEnd:

Install:
        HOOK    DosVector, PreviousHandler, Handler
        STAY_RESIDENT
