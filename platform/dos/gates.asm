; The compiled code's way to DOS and the BIOS. Interrupt handlers owe a 16-bit
; program nothing above the 16-bit registers, and a video BIOS or resident
; program may change any register: each gate gives back the flags and the
; registers its callers read (AX for all, DX from DOS) and everything else,
; upper halves included, as it was. DosGate sets CF for a call that a disk
; error answered Fail has ended, whatever DOS returned.

        bits    16
        cpu     386

%include "dos.inc"

        extern  FailAnswered            ; handlers.asm

VideoVector     equ 10h
MultiplexVector equ 2Fh

        section .text.gates progbits alloc exec nowrite align=1

; Where PUSHAD leaves each register, from SP up: EDI ESI EBP ESP EBX EDX ECX EAX.
PushadDx        equ 20
PushadAx        equ 28

        global  DosGate, VideoGate, MultiplexGate

; 1213h takes its character on the stack: in CX here.
MultiplexGate:
        pushad
        push    cx
        int     MultiplexVector
        pop     cx
        jmp     short KeepAx
VideoGate:
        pushad
        int     VideoVector
        jmp     short KeepAx
DosGate:
        pushad
        mov     byte [FailAnswered], 0
        int     DosVector
        mov     bp, sp
        mov     [bp + PushadDx], dx
        jc      SetAx
        ; A call answered Fail has failed: CF = 1 unless FailAnswered is 0.
        neg     byte [FailAnswered]
        jmp     short SetAx
KeepAx:
        mov     bp, sp
SetAx:
        mov     [bp + PushadAx], ax
        popad
        ret

        section .note.GNU-stack noalloc noexec nowrite progbits
