; RECORD.COM: a resident test helper that records what a program shows
; through the BIOS and where its stack is:
;   RECORD      stays resident: keeps each int 10h 0Eh (teletype) character,
;               up to 2048 (as 00h when BH names a page other than 0, the
;               one shown), and at the first int 21h 40h (write) call the
;               caller's SP (as before its int) and SS, and the current PSP
;   RECORD W    writes what the resident copy kept to C:\E2E\RECORD.BIN:
;               three words, SP, SS and PSP (all 0 when no write came), then
;               the characters
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

VideoVector         equ 10h
DosCreateHandle     equ 3C00h
DosCloseHandle      equ 3E00h
DosWriteHandle      equ 4000h
DosGetPsp           equ 6200h
DosTerminate        equ 4C00h
VideoTeletype       equ 0E00h
Query               equ 0FF52h          ; no BIOS function: ours alone
Capacity            equ 2048

Start:
        jmp     Install

PreviousDos     dd      0
PreviousVideo   dd      0
Count           dw      0
Kept:
KeptSp          dw      0
KeptSs          dw      0
KeptPsp         dw      0
Characters      times Capacity db 0

VideoHandler:
        cmp     ax, Query
        je      .Query
        cmp     ah, VideoTeletype >> 8
        jne     .Chain
        push    bx
        push    ax
        test    bh, bh
        jz      .Shown
        xor     al, al
.Shown:
        mov     bx, [cs:Count]
        cmp     bx, Capacity
        jae     .Full
        mov     [cs:Characters + bx], al
        inc     word [cs:Count]
.Full:
        pop     ax
        pop     bx
.Chain:
        jmp     far [cs:PreviousVideo]
.Query:
        push    cs
        pop     es
        mov     bx, Kept
        mov     cx, [cs:Count]
        add     cx, Characters - Kept
        xor     ax, ax
        iret

DosHandler:
        cmp     ah, DosWriteHandle >> 8
        jne     .Chain
        cmp     word [cs:KeptSs], 0
        jne     .Chain
        push    bp
        mov     bp, sp
        mov     [cs:KeptSs], ss
        push    ax
        push    bx
        lea     ax, [bp + 8]            ; past BP, IP, CS and FLAGS
        mov     [cs:KeptSp], ax
        mov     ah, DosGetPsp >> 8
        pushf
        call    far [cs:PreviousDos]
        mov     [cs:KeptPsp], bx
        pop     bx
        pop     ax
        pop     bp
.Chain:
        jmp     far [cs:PreviousDos]
ResidentEnd:

RecordPath      db      "C:\E2E\RECORD.BIN", 0

Install:
        cmp     byte [PspTailLength], 0
        jne     Dump
        HOOK    VideoVector, PreviousVideo, VideoHandler
        HOOK    DosVector, PreviousDos, DosHandler
        STAY_RESIDENT

; Asks the resident copy for what it kept and writes it out.
Dump:
        mov     ax, Query
        int     VideoVector
        test    ax, ax
        jnz     .Done
        push    cx
        push    bx
        push    es
        push    cs
        pop     ds
        mov     dx, RecordPath
        xor     cx, cx
        mov     ah, DosCreateHandle >> 8
        int     DosVector
        pop     ds
        pop     dx
        pop     cx
        jc      .Done
        mov     bx, ax
        mov     ah, DosWriteHandle >> 8
        int     DosVector
        mov     ah, DosCloseHandle >> 8
        int     DosVector
.Done:
        mov     ax, DosTerminate
        int     DosVector
