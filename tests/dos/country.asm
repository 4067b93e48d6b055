; COUNTRY.COM: a resident test helper with country rules and a switch
; character that DOSBox does not have, so a row can tell that the program
; uses each answer:
;   int 21h 6520h (uppercase a character) answers in DL with a-z to A-Z and
;   84h to 8Eh, as code page 437's country rules do; carry clear.
;   int 21h 3700h (get the switch character) answers AL = 0, DL = '-'.
; Every other call goes on to the handler that was there before.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

DosGetSwitchChar    equ 3700h
DosCapitaliseChar   equ 6520h
SwitchChar          equ '-'

Start:
        jmp     Install

PreviousHandler dd      0

Handler:
        cmp     ax, DosCapitaliseChar
        je      .Uppercase
        cmp     ax, DosGetSwitchChar
        je      .SwitchChar
        jmp     far [cs:PreviousHandler]
.SwitchChar:
        xor     al, al
        mov     dl, SwitchChar
        iret
.Uppercase:
        cmp     dl, 84h
        jne     .Ascii
        mov     dl, 8Eh
.Ascii:
        cmp     dl, 'a'
        jb      .Done
        cmp     dl, 'z'
        ja      .Done
        sub     dl, 'a' - 'A'
.Done:
        CALLER_CARRY 0
        iret
ResidentEnd:

Install:
        HOOK    DosVector, PreviousHandler, Handler
        STAY_RESIDENT
