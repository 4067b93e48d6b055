; UCTSR.COM: a resident test helper. It answers int 2Fh function 1213h
; (uppercase a character) with a mapping of its own, a-z to A-Z and 84h to
; 8Eh, which no other uppercase rule gives on DOSBox, so a test can tell that
; the program used this service. "UCTSR A" maps a-z alone, as FreeDOS's
; 1213h does. Every other int 2Fh call goes on to the handler that was there
; before.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

MultiplexVector     equ 2Fh
UppercaseChar       equ 1213h

Start:
        jmp     Install

PreviousHandler dd      0
BeyondAscii     db      1

Handler:
        cmp     ax, UppercaseChar
        je      .Uppercase
        jmp     far [cs:PreviousHandler]
.Uppercase:
        STACKED_CHARACTER
        cmp     al, 84h
        jne     .Ascii
        cmp     byte [cs:BeyondAscii], 0
        je      .Done
        mov     al, 8Eh
        iret
.Ascii:
        ASCII_UPPER
.Done:
        iret
ResidentEnd:

Install:
        cmp     byte [PspTailLength], 0
        je      .Hook
        mov     byte [BeyondAscii], 0
.Hook:
        HOOK    MultiplexVector, PreviousHandler, Handler
        STAY_RESIDENT
