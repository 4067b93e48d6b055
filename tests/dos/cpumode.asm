; CPUMODE.COM: writes to standard output what a program sees of the
; processor's mode, for the harness's own tests: four words, low byte first:
; the machine status word, FLAGS read back after POPF set bits 12-15, then
; after POPF cleared them, and FLAGS after CLI. Before it writes them it
; waits with HLT, interrupts enabled, for the BIOS timer count to move on:
; where the timer's interrupt no longer reaches the BIOS it never ends. Exit
; code 0.
        cpu     386
        bits    16
        org     100h

DosVector           equ 21h
DosSetVector        equ 2500h
DosGetVector        equ 3500h
DosWriteHandle      equ 4000h
DosTerminate        equ 4C00h
StandardOutput      equ 1
HighFlagBits        equ 0F000h
BiosData            equ 40h
TimerCount          equ 6Ch
; The wait runs as an interrupt handler of ours: RUNCAP runs those untraced,
; and the emulators take no hardware interrupt between a trace's steps.
WaitVector          equ 60h

Start:
        smsw    [Seen.Msw]
        pushf
        pop     bx
        mov     ax, bx
        or      ax, HighFlagBits
        push    ax
        popf
        pushf
        pop     word [Seen.HighBitsSet]
        mov     ax, bx
        and     ax, ~HighFlagBits
        push    ax
        popf
        pushf
        pop     word [Seen.HighBitsClear]
        push    bx
        popf
        cli
        pushf
        pop     word [Seen.AfterCli]
        sti

        mov     ax, DosGetVector | WaitVector
        int     DosVector
        push    es
        push    bx
        mov     dx, WaitForTick
        mov     ax, DosSetVector | WaitVector
        int     DosVector
        int     WaitVector
        pop     dx
        pop     ds
        mov     ax, DosSetVector | WaitVector
        int     DosVector
        push    cs
        pop     ds

        mov     dx, Seen
        mov     cx, SeenSize
        mov     bx, StandardOutput
        mov     ah, DosWriteHandle >> 8
        int     DosVector
        mov     ax, DosTerminate
        int     DosVector

WaitForTick:
        sti
        push    ax
        push    ds
        mov     ax, BiosData
        mov     ds, ax
        mov     ax, [TimerCount]
.Wait:
        hlt                             ; until an interrupt, the timer's among them
        cmp     ax, [TimerCount]
        je      .Wait
        pop     ds
        pop     ax
        iret

Seen:
.Msw            dw      0
.HighBitsSet    dw      0
.HighBitsClear  dw      0
.AfterCli       dw      0
SeenSize        equ     $ - Seen
