; The gates: the compiled code's only way to DOS, the BIOS and the country's
; case-map routine. Interrupt handlers owe a 16-bit program nothing above the
; 16-bit registers, and a video BIOS or resident program may change any
; general register; the case map owes us AL alone. Each gate gives back
; (services.cpp names in its asm exactly these):
; - AX as the interrupt or routine left it, the upper half of EAX as it was;
;   from DosGate DX too, likewise;
; - every other general register, upper halves included, as it was;
; - from VideoGate and MultiplexGate, the flags as the interrupt's IRET left
;   them, from CaseMapGate as the routine's RETF left them; from DosGate
;   only CF is defined: set where DOS set it, or where a disk error on the
;   call was answered Fail (FailAnswered), whatever DOS returned. Where DOS
;   cleared it, the NEG that decides it rewrites ZF, SF, OF, PF and AF.
; Segment registers are the caller's to keep, and the interrupts called here
; leave them as they were, as DOS and the BIOS document; CaseMapGate alone
; saves DS and ES, which nothing promises of the case map.
; DosGate writes and reads FailAnswered through DS, before and after the
; call, as the program's segment.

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

        global  DosGate, VideoGate, MultiplexGate, CaseMapGate

; The country's case-map routine (int 21h 38h), called far: EBX its address,
; the segment in the upper half, and AL the character. It owes us AL alone,
; so DS and ES, which the compiled code relies on, are kept too.
CaseMapGate:
        pushad
        push    ds
        push    es
        push    ebx
        mov     bp, sp
        call    far [bp]
        pop     ebx
        pop     es
        pop     ds
        jmp     short KeepAx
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
