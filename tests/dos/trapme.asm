; TRAPME.COM: what RUNCAP's trace keeps of the processor. Exit code: 1 if
; PUSHF shows the trap flag (the tracer's, not the program's), plus 2 if
; SMSW gives the reserved bits set. Then it loads the trap flag itself and
; clears it again, which RUNCAP reports.
        cpu     286
        bits    16
        org     100h

DosTerminate        equ 4C00h
TrapFlagHigh        equ 01h             ; FLAGS bit 8, in the high byte

Start:
        xor     bx, bx
        pushf
        pop     ax
        test    ah, TrapFlagHigh
        jz      .NoTrapShown
        or      bl, 1
.NoTrapShown:
        smsw    cx
        cmp     ch, 0FFh
        jne     .NotReserved
        or      bl, 2
.NotReserved:
        or      ah, TrapFlagHigh
        push    ax
        popf
        and     ah, ~TrapFlagHigh
        push    ax
        popf
        mov     ax, bx
        mov     ah, DosTerminate >> 8
        int     21h
