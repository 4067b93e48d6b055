; HOSTILE.COM: a resident test helper that makes DOS, the video BIOS and the
; multiplex handlers as careless as a 16-bit system may be: after every int
; 21h, 10h and 2Fh it changes the upper halves of EAX, EBX, ECX, EDX, ESI,
; EDI and EBP, each time to a new value. The 16-bit registers and the flags
; come back as the handler left them. EXEC (int 21h 4Bh) is passed on
; untouched: the harness's own call.
        cpu     386
        bits    16
        org     100h

%include "resident.inc"

VideoVector         equ 10h
MultiplexVector     equ 2Fh
DosExecute          equ 4B00h

Start:
        jmp     Install

PreviousDos         dd  0
PreviousVideo       dd  0
PreviousMultiplex   dd  0
Junk                dw  5A5Ah

; Calls the previous handler with a copy of the caller's word above its
; interrupt frame on top (int 2Fh 1213h takes its character from there),
; then returns as that handler answered, upper halves changed.
%macro CARELESS 1
        push    bp
        mov     bp, sp
        push    word [bp + 8]
        pushf
        call    far [cs:%1]
        mov     sp, bp
        pop     bp
        jmp     Careless
%endmacro

DosHandler:
        cmp     ah, DosExecute >> 8
        jne     .Careless
        jmp     far [cs:PreviousDos]
.Careless:
        CARELESS PreviousDos
VideoHandler:
        CARELESS PreviousVideo
MultiplexHandler:
        CARELESS PreviousMultiplex

Careless:
        ANSWER_FLAGS
        inc     word [cs:Junk]
%macro UPPER 2
        ror     %1, 16
        mov     %2, [cs:Junk]
        ror     %1, 16
%endmacro
        UPPER   eax, ax
        UPPER   ebx, bx
        UPPER   ecx, cx
        UPPER   edx, dx
        UPPER   esi, si
        UPPER   edi, di
        UPPER   ebp, bp
        iret
ResidentEnd:

Install:
        HOOK    DosVector, PreviousDos, DosHandler
        HOOK    VideoVector, PreviousVideo, VideoHandler
        HOOK    MultiplexVector, PreviousMultiplex, MultiplexHandler
        STAY_RESIDENT
