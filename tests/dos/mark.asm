; MARK.COM: lets the rows that share a boot load resident helpers and leave
; nothing of them for the next row.
;   MARK           stays resident with a copy of the interrupt vectors and
;                  of the Ctrl-C check (int 21h 33h) as they are now
;   MARK R         puts them back, and frees every memory block that a
;                  program loaded after the mark still owns: its PSP and
;                  environment, and what it allocated. Exit code 0; 1 with
;                  C:\E2E\MARKFAIL.TXT left when there is no mark.
; Vectors 22h-24h are DOS's per program: as a program ends, DOS puts them
; back from its PSP, so MARK R writes the marked 23h and 24h into its own.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"
%include "critical_error.inc"

DosGetBreak         equ 3300h
DosSetBreak         equ 3301h
DosFree             equ 49h
DosCreateHandle     equ 3Ch
DosTerminate        equ 4Ch
VectorCount         equ 256
TerminateAddress    equ 22h             ; the first of DOS's per-program vectors
BreakVector         equ 23h
PspBreakVector      equ 0Eh             ; PSP: int 23h as the program found it
McbLast             equ 'Z'
McbOwner            equ 1
McbSize             equ 3
NoMarkExitCode      equ 1

Start:
        jmp     Install
Signature       db      "KWSHIFT-MARK"
SignatureLength equ     $ - Signature
BreakCheck      db      0
Vectors         times VectorCount dd 0
ResidentEnd:

NoMarkFile      db      "C:\E2E\MARKFAIL.TXT", 0

Install:
        SKIP_TAIL_BLANKS
        cmp     al, 'R'
        je      Release
        mov     ax, DosGetBreak
        int     DosVector
        mov     [BreakCheck], dl
        push    ds
        xor     si, si
        mov     ds, si
        mov     di, Vectors
        mov     cx, VectorCount * 2
        cld
        cli
        rep     movsw
        sti
        pop     ds
        STAY_RESIDENT

; DX: the first memory control block's segment.
FirstBlock:
        mov     ah, DosListOfLists
        int     DosVector
        mov     dx, [es:bx - 2]
        ret

; ES: the block after the one at ES; CF set when ES was the last.
NextBlock:
        cmp     byte [es:0], McbLast
        stc
        je      .Done
        mov     ax, es
        add     ax, [es:McbSize]
        inc     ax
        mov     es, ax
        clc
.Done:
        ret

; ES: the block whose owner is a program with the signature; CF set when none.
FindMark:
        call    FirstBlock
        mov     es, dx
.Block:
        mov     ax, es
        inc     ax
        cmp     ax, [es:McbOwner]
        jne     .Next
        mov     bx, cs                  ; not this run's own copy
        cmp     ax, bx
        je      .Next
        push    es
        mov     es, ax
        mov     di, Signature
        mov     si, di
        mov     cx, SignatureLength
        cld
        repe    cmpsb
        pop     es
        je      .Found
.Next:
        call    NextBlock
        jnc     .Block
.Found:
        ret

Release:
        call    FindMark
        jc      NoMark
        mov     bp, es                  ; the mark's block
        mov     ds, [es:McbOwner]
        ; The vectors, 22h-24h aside, from the mark's copy.
        xor     di, di
        mov     es, di
        mov     si, Vectors
        mov     cx, TerminateAddress * 2
        cld
        cli
        rep     movsw
        add     si, (CriticalVector - TerminateAddress + 1) * 4
        add     di, (CriticalVector - TerminateAddress + 1) * 4
        mov     cx, (VectorCount - CriticalVector - 1) * 2
        rep     movsw
        sti
        ; 23h and 24h through our PSP, which DOS reads back as we end.
        mov     si, Vectors + BreakVector * 4
        push    cs
        pop     es
        mov     di, PspBreakVector
        movsw
        movsw
        mov     di, PspCriticalVector
        movsw
        movsw
        mov     dl, [BreakCheck]
        mov     ax, DosSetBreak
        int     DosVector
        push    cs
        pop     ds
        call    FreeAfter
        mov     ax, DosTerminate << 8
        int     DosVector

; Frees each block after the one at BP whose owner is a program loaded after
; it, this one aside.
FreeAfter:
        mov     es, bp
.Block:
        call    NextBlock
        jc      .Done
        mov     ax, [es:McbOwner]
        cmp     ax, bp
        jbe     .Block
        mov     bx, cs
        cmp     ax, bx
        je      .Block
        push    es
        mov     ax, es
        inc     ax
        mov     es, ax
        mov     ah, DosFree
        int     DosVector
        pop     es
        jmp     .Block
.Done:
        ret

NoMark:
        mov     dx, NoMarkFile
        xor     cx, cx
        mov     ah, DosCreateHandle
        int     DosVector
        mov     ax, DosTerminate << 8 | NoMarkExitCode
        int     DosVector
