; ANSWER.COM: a resident test helper that stands in for the system's int 24h
; handler, the one that shows "Abort, Retry, Ignore, Fail?" and reads the
; user's key, and that a program started later finds in place.
;   ANSWER A|R|I|F     answers Abort, Retry, Ignore or Fail, whatever the
;                      answers allowed; on standard output (function 02h, as
;                      a handler may call) it shows its prompt first:
;                      "[", the letters of the answers AH allows besides
;                      Abort (R, I, F), "?", the answer, "]"
;   ANSWER -           returns at once, AL as DOS gave it (the drive), and
;                      shows nothing
; DOS puts int 24h back from a program's PSP when it ends, resident or not:
; the handler goes into this helper's own PSP to stay in place.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

CriticalVector      equ 24h
PspCriticalVector   equ 12h
DosDisplayChar      equ 0200h
RetryAllowed        equ 10h
IgnoreAllowed       equ 20h
FailAllowed         equ 08h
ReturnAtOnce        equ '-'

Start:
        jmp     Install

Answer          db      0               ; the int 24h answer in AL
Letter          db      0               ; its letter, or '-'

Handler:
        cmp     byte [cs:Letter], ReturnAtOnce
        je      .Done
        push    dx
        push    ax
        mov     dl, '['
        call    Show
        pop     ax
        push    ax
        mov     dl, 'R'
        test    ah, RetryAllowed
        call    ShowIf
        mov     dl, 'I'
        test    ah, IgnoreAllowed
        call    ShowIf
        mov     dl, 'F'
        test    ah, FailAllowed
        call    ShowIf
        mov     dl, '?'
        call    Show
        mov     dl, [cs:Letter]
        call    Show
        mov     dl, ']'
        call    Show
        pop     ax
        pop     dx
        mov     al, [cs:Answer]
.Done:
        iret

; DL shown when ZF is clear; AH kept.
ShowIf:
        jz      ShowDone
; DL shown; AH kept.
Show:
        push    ax
        mov     ah, DosDisplayChar >> 8
        int     DosVector
        pop     ax
ShowDone:
        ret
ResidentEnd:

; The letters in the order of their answer codes (0 Ignore ... 3 Fail).
Letters         db      "IRAF"

Install:
        SKIP_TAIL_BLANKS
        mov     [Letter], al
        mov     di, Letters
        mov     cx, 4
        push    ds
        pop     es
        cld
        repne   scasb
        sub     di, Letters + 1
        mov     ax, di
        mov     [Answer], al
        ; The handler into our PSP, which DOS reads back as we end, and
        ; into the vector for the programs until then.
        mov     word [PspCriticalVector], Handler
        mov     [PspCriticalVector + 2], cs
        mov     dx, Handler
        mov     ax, DosSetVector | CriticalVector
        int     DosVector
        STAY_RESIDENT
