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
;   ANSWER B           shows its prompt, then does not return to DOS: as
;                      language runtimes' handlers may, it drops DOS's return
;                      and the caller's registers and returns to the failing
;                      call itself, with carry set and AX the error a
;                      Fail gives (FailedThroughInt24)
;   ANSWER C...        first shows what the frame holds of the failing call,
;                      read where DOS keeps the caller's registers
;                      (critical_error.inc): "{", the function (AH) in hex,
;                      then for an open (3Dh) a blank and the path at DS:DX,
;                      for any other call a blank, BX and CX in hex, "}";
;                      then goes on as the letter after C
; DOS puts int 24h back from a program's PSP when it ends, resident or not:
; the handler goes into this helper's own PSP to stay in place.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"
%include "critical_error.inc"

DosDisplayChar      equ 0200h
DosOpen             equ 3D00h
ReturnAtOnce        equ '-'
BackToTheCall       equ 'B'
CheckTheFrame       equ 'C'

Start:
        jmp     Install

Answer          db      0               ; the int 24h answer in AL
Letter          db      0               ; its letter, or '-' or 'B'
Check           db      0               ; 1: show the frame first

Handler:
        cmp     byte [cs:Check], 0
        je      .Checked
        call    ShowFrame
.Checked:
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
        cmp     byte [cs:Letter], BackToTheCall
        je      BackToCall
        mov     al, [cs:Answer]
.Done:
        iret

; DOS's return and the caller's registers dropped, the caller's int 21h
; returns with the error.
BackToCall:
        add     sp, DosReturnSize
        CALLER_REGISTERS_POP
        mov     ax, FailedThroughInt24
        CALLER_CARRY 1
        iret

; The failing call as the frame has it; every register kept.
ShowFrame:
        push    bp
        mov     bp, sp
        add     bp, 4                   ; past BP and our return: SP at entry
        push    ax
        push    cx
        push    dx
        push    si
        push    ds
        mov     dl, '{'
        call    Show
        mov     al, [bp + FrameAx + 1]
        call    ShowHexByte
        mov     dl, ' '
        call    Show
        cmp     byte [bp + FrameAx + 1], DosOpen >> 8
        jne     .Registers
        mov     si, [bp + FrameDx]
        mov     ds, [bp + FrameDs]
.Path:
        lodsb
        test    al, al
        jz      .Close
        mov     dl, al
        call    Show
        jmp     short .Path
.Registers:
        mov     ax, [bp + FrameBx]
        call    ShowHexWord
        mov     dl, ' '
        call    Show
        mov     ax, [bp + FrameCx]
        call    ShowHexWord
.Close:
        mov     dl, '}'
        call    Show
        pop     ds
        pop     si
        pop     dx
        pop     cx
        pop     ax
        pop     bp
        ret

; AX, or AL alone, in hex; CL and DL changed.
ShowHexWord:
        push    ax
        mov     al, ah
        call    ShowHexByte
        pop     ax
ShowHexByte:
        push    ax
        mov     cl, 4
        shr     al, cl
        call    ShowHexDigit
        pop     ax
ShowHexDigit:
        push    ax
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .Digit
        add     al, 'A' - '9' - 1
.Digit:
        mov     dl, al
        call    Show
        pop     ax
        ret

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

; Each answer's letter at its answer code.
Letters         db      "IRAF"
LettersLength   equ     $ - Letters
%if AnswerIgnore != 0 || AnswerRetry != 1 + AnswerIgnore || AnswerAbort != 1 + AnswerRetry || AnswerFail != 1 + AnswerAbort
%error "Letters must follow the answer codes"
%endif

Install:
        SKIP_TAIL_BLANKS
        cmp     al, CheckTheFrame
        jne     .Letter
        mov     byte [Check], 1
        lodsb
.Letter:
        mov     [Letter], al
        mov     di, Letters
        mov     cx, LettersLength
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
