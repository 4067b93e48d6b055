; DOSVER.COM: a resident test helper that makes DOS give another version.
;   DOSVER MMmm     int 21h 30h answers AL = MM, AH = mm (decimal digits)
; "DOSVER 0000" is DOS 1.x, which has no function 30h and answers AL = 0.
; Below 3.0 the int 2Fh vector is set to 0000:0000, as DOS 2.x leaves it:
; a program that calls int 2Fh there runs the interrupt table as code.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

MultiplexVector     equ 2Fh
DosGetVersion       equ 3000h

Start:
        jmp     Install

PreviousHandler dd      0
Version         dw      0               ; AL, AH of the answer

Handler:
        cmp     ah, DosGetVersion >> 8
        je      .Version
        jmp     far [cs:PreviousHandler]
.Version:
        mov     ax, [cs:Version]
        xor     bx, bx
        xor     cx, cx
        iret
ResidentEnd:

; SI at two decimal digits: AL = their value, SI past them.
TwoDigits:
        lodsb
        sub     al, '0'
        mov     ah, 10
        mul     ah
        mov     ah, al
        lodsb
        sub     al, '0'
        add     al, ah
        ret

Install:
        SKIP_TAIL_BLANKS
        dec     si
        call    TwoDigits
        mov     [Version], al
        call    TwoDigits
        mov     [Version + 1], al
        HOOK    DosVector, PreviousHandler, Handler
        cmp     byte [Version], 3
        jae     .Resident
        push    ds
        xor     dx, dx
        mov     ds, dx
        mov     ax, DosSetVector | MultiplexVector
        int     DosVector
        pop     ds
.Resident:
        STAY_RESIDENT
