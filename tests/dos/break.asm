; BREAK.COM: a resident test helper that presses Ctrl-C at every key read:
; int 21h 08h, and 3Fh on handle 0, raise int 23h first, as DOS does when it
; finds Ctrl-C waiting. Should the int 23h handler return, the read goes on.
;   BREAK Wn       at writes to standard output instead (40h on handle 1):
;                  the first n-1 go through, the nth and every later one
;                  raise int 23h first, as DOS does with BREAK ON.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

BreakVector         equ 23h
DosCharInputNoEcho  equ 0800h
DosReadHandle       equ 3F00h
DosWriteHandle      equ 4000h
StandardOutput      equ 1

Start:
        jmp     Install

PreviousHandler dd      0
AtWrites        db      0               ; set by W: writes, not key reads
WritesPassed    db      0               ; writes still let through

Handler:
        cmp     byte [cs:AtWrites], 0
        jne     .Write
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
.Write:
        cmp     ah, DosWriteHandle >> 8
        jne     .Chain
        cmp     bx, StandardOutput
        jne     .Chain
        cmp     byte [cs:WritesPassed], 0
        je      .Break
        dec     byte [cs:WritesPassed]
        jmp     short .Chain
ResidentEnd:

Install:
        SKIP_TAIL_BLANKS
        cmp     al, 'W'
        jne     .Hook
        mov     byte [AtWrites], 1
        lodsb
        sub     al, '1'
        cmp     al, 8
        ja      .Hook
        mov     [WritesPassed], al
.Hook:
        HOOK    DosVector, PreviousHandler, Handler
        STAY_RESIDENT
