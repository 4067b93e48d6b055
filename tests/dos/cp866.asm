; CP866.COM: a resident test helper that answers the uppercase services as
; the FreeDOS kernel does under code page 866 (COUNTRY=007,866):
;   int 21h 6520h maps a-z to A-Z, A0h-AFh to 80h-8Fh and E0h-EFh to
;   90h-9Fh (the Cyrillic small letters to their capitals), in DL; carry clear.
;   int 2Fh 1213h maps a-z alone, the character taken from the stack.
; 84h is a capital there, so neither service changes it. Every other call
; goes on to the handler that was there before.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

MultiplexVector     equ 2Fh
DosCapitaliseChar   equ 6520h
CyrillicSmallA      equ 0A0h            ; to 80h, up to AFh
CyrillicSmallEr     equ 0E0h            ; to 90h, up to EFh
CyrillicSmallGap    equ 0A0h - 80h
CyrillicSmallErGap  equ 0E0h - 90h

Start:
        jmp     Install

PreviousDos         dd      0
PreviousMultiplex   dd      0

DosHandler:
        cmp     ax, DosCapitaliseChar
        je      .Uppercase
        jmp     far [cs:PreviousDos]
.Uppercase:
        mov     al, dl
        call    AsciiUpper
        cmp     al, CyrillicSmallA
        jb      .Done
        cmp     al, CyrillicSmallA + 0Fh
        ja      .Er
        sub     al, CyrillicSmallGap
        jmp     short .Done
.Er:
        cmp     al, CyrillicSmallEr
        jb      .Done
        cmp     al, CyrillicSmallEr + 0Fh
        ja      .Done
        sub     al, CyrillicSmallErGap
.Done:
        mov     dl, al
        mov     ax, DosCapitaliseChar
        CALLER_CARRY 0
        iret

MultiplexHandler:
        ASCII_MULTIPLEX_HANDLER PreviousMultiplex

AsciiUpper:
        ASCII_UPPER
        ret
ResidentEnd:

Install:
        HOOK    DosVector, PreviousDos, DosHandler
        HOOK    MultiplexVector, PreviousMultiplex, MultiplexHandler
        STAY_RESIDENT
