; NOCAP.COM: a resident test helper that takes int 21h 6520h (uppercase a
; character by the country rules) away, as a DOS before 4.0 lacks it: carry
; set, AX = 1 (invalid function), DL as it was. Every other call goes on to
; the handler that was there before.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

DosCapitaliseChar   equ 6520h
InvalidFunction     equ 1

Start:
        jmp     Install

PreviousHandler dd      0

Handler:
        cmp     ax, DosCapitaliseChar
        je      .Refuse
        jmp     far [cs:PreviousHandler]
.Refuse:
        mov     ax, InvalidFunction
        CALLER_CARRY 1
        iret
ResidentEnd:

Install:
        HOOK    DosVector, PreviousHandler, Handler
        STAY_RESIDENT
