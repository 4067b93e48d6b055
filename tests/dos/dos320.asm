; DOS320.COM: a resident test helper that answers the uppercase services as
; DOS 3.20 does, with COUNTRY=049 loaded:
;   int 21h 6520h (uppercase a character by the country rules), which DOS has
;   only from 4.0: carry set, AX = 1 (invalid function);
;   int 2Fh 1213h (uppercase a character) maps a-z alone, the character taken
;   from the stack;
;   int 21h 3800h (get the current country's information) fills the 34 bytes
;   at DS:DX in DOS 3's layout (Germany), BX = 49, CX changed, carry clear.
;   At offset 12h they hold the far address of a case-map routine: called
;   with a character of 80h or above in AL, it gives back its capital in AL
;   (84h to 8Eh, 94h to 99h, 81h to 9Ah, 82h to 45h), else AL as it was.
;   Nothing promises the caller more than AL: it returns AH, BX, CX, DX, SI,
;   DI, BP, DS and ES changed.
; "DOS320 N": the case-map address is 0000:0000, as a DOS without one gives.
; Every other call goes on to the handler that was there before.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

MultiplexVector     equ 2Fh
DosGetCountryInfo   equ 3800h
DosCapitaliseChar   equ 6520h
InvalidFunction     equ 1
Germany             equ 49
CountryInfoSize     equ 34
Careless            equ 5A5Ah

Start:
        jmp     Install

PreviousDos         dd      0
PreviousMultiplex   dd      0

CountryInfo:
        dw      1                       ; dates as day, month, year
        db      "DM", 0, 0, 0           ; currency symbol
        db      ".", 0                  ; thousands separator
        db      ",", 0                  ; decimal separator
        db      ".", 0                  ; date separator
        db      ":", 0                  ; time separator
        db      3                       ; currency after the value, a blank between
        db      2                       ; digits after the decimal separator
        db      1                       ; 24-hour clock
CaseMapAddress:
        dw      CaseMap, 0              ; the segment is ours, set at install
        db      ";", 0                  ; data-list separator
        times   10 db 0                 ; reserved
%if $ - CountryInfo != CountryInfoSize
%error "DOS 3 country information is 34 bytes"
%endif

; Each small letter the case map knows, then its capital; 0 ends the list.
CaseMapPairs:
        db      84h, 8Eh, 94h, 99h, 81h, 9Ah, 82h, 'E', 0

DosHandler:
        cmp     ax, DosCapitaliseChar
        je      .Refuse
        cmp     ax, DosGetCountryInfo
        je      .CountryInfo
        jmp     far [cs:PreviousDos]
.Refuse:
        mov     ax, InvalidFunction
        CALLER_CARRY 1
        iret
.CountryInfo:
        push    si
        push    di
        push    ds
        push    es
        mov     di, dx
        push    ds
        pop     es
        push    cs
        pop     ds
        mov     si, CountryInfo
        mov     cx, CountryInfoSize
        cld
        rep     movsb
        pop     es
        pop     ds
        pop     di
        pop     si
        mov     bx, Germany
        CALLER_CARRY 0
        iret

MultiplexHandler:
        ASCII_MULTIPLEX_HANDLER PreviousMultiplex

; The case-map routine, called far.
CaseMap:
        mov     si, CaseMapPairs
.Pair:
        mov     dx, [cs:si]             ; DL a small letter, DH its capital
        inc     si
        inc     si
        test    dl, dl
        jz      .Done
        cmp     al, dl
        jne     .Pair
        mov     al, dh
.Done:
        mov     bx, Careless
        mov     cx, bx
        mov     dx, bx
        mov     si, bx
        mov     di, bx
        mov     bp, bx
        mov     ds, bx
        mov     es, bx
        mov     ah, bl
        retf
ResidentEnd:

Install:
        cmp     byte [PspTailLength], 0
        jne     .NoCaseMap
        mov     [CaseMapAddress + 2], cs
        jmp     short .Hook
.NoCaseMap:
        mov     word [CaseMapAddress], 0
.Hook:
        HOOK    DosVector, PreviousDos, DosHandler
        HOOK    MultiplexVector, PreviousMultiplex, MultiplexHandler
        STAY_RESIDENT
