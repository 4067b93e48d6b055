; TRACEME.COM: a known run for RUNCAP's trace. Port writes of each width and
; form, CLI straight after an INT (the one instruction a trap-flag trace
; misses unless it enters interrupts itself), one write with interrupts
; enabled, 202 bytes of stack, then 300 bytes on a stack of its own; exit
; code 7.
        cpu     386
        bits    16
        org     100h

DosVector           equ 21h
DosGetVersion       equ 3000h
DosTerminate        equ 4C00h

Start:
        mov     ah, DosGetVersion >> 8
        int     DosVector
        cli
        mov     dx, 0300h
        mov     al, 0E1h
        out     dx, al
        mov     ax, 1234h
        out     dx, ax
        mov     eax, 89ABCDEFh
        out     dx, eax
        mov     al, 5Ah
        out     80h, al
        sti
        out     dx, al
        sub     sp, 200
        push    ax
        add     sp, 202
        mov     bx, sp
        cli
        mov     sp, 4000h
        sti
        sub     sp, 300
        cli
        mov     sp, bx
        sti
        mov     ax, DosTerminate | 7
        int     DosVector
