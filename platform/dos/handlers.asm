; The program's interrupt handlers, which the unpacker sets: int 23h
; (ExitStopped) and int 24h (CriticalError). They live in the image.

        bits    16
        cpu     386

%include "dos.inc"
%include "critical_error.inc"

        global  CriticalError, ExitStopped, FailAnswered, StopExitCode

; The critical-error handler. The handler that was there when the program
; started (COMMAND.COM's, say) shows the system's message and asks Abort,
; Retry, Ignore or Fail; its answer goes back to DOS, but never one that AH
; does not allow: as DOS itself treats those, Ignore or Retry becomes Fail,
; and Fail becomes Abort. Abort ends the program here, with StopExitCode.
        section .text.handlers progbits alloc exec nowrite align=1

%if RetryAllowed != IgnoreAllowed >> 1 || AnswerRetry != AnswerIgnore + 1
%error "the answers' check takes Retry's bit from Ignore's"
%endif

CriticalError:
        ; That handler meets the stack as DOS built it, with our return in
        ; place of DOS's: handlers read the caller's registers above it, or
        ; drop it and the registers and go back to the failing call.
        mov     [cs:AllowedAnswers], ah
        pop     dword [cs:DosReturn]
        push    cs
        push    word .Answered
        jmp     far [cs:PspCriticalVector]
.Answered:
        cmp     al, AnswerRetry
        ja      .FailOrAbort
        mov     ah, IgnoreAllowed       ; Ignore's bit, and below it Retry's
        jb      .Allowed
        shr     ah, 1
.Allowed:
        test    [cs:AllowedAnswers], ah
        jnz     .Answer
        mov     al, AnswerFail
.FailOrAbort:
        cmp     al, AnswerFail
        jne     .Abort
        test    byte [cs:AllowedAnswers], FailAllowed
        jz      .Abort
        ; Some kernels return from a call answered Fail with the carry clear,
        ; as if it had worked: DosGate fails it all the same.
        mov     [cs:FailAnswered], al
.Answer:
        ; The handler's IRET gave back the FLAGS DOS pushed: as DOS's own IRET.
        jmp     far [cs:DosReturn]
.Abort:
        ; Inside int 24h DOS takes no exit call: drop the caller's registers
        ; that DOS saved, which leaves us at the caller's int 21h.
        ; The system's message may not have been shown: say why we stop,
        ; once: an Abort met by this report ends without it. A stop that
        ; is no failure (exit code 0: the work is done) says nothing.
        add     sp, CallerRegistersSize
        push    cs
        pop     ds
        xor     cx, cx
        cmp     [StopExitCode], cl
        je      ExitStopped
        xchg    cx, [AbortLength]
        jcxz    ExitStopped
        mov     dx, AbortText
        mov     bx, ErrorHandle
        mov     ah, DosWriteHandle >> 8
        int     DosVector
; Also int 23h (Ctrl-C, Ctrl-Break): a program stopped half-way has failed,
; unless it has set exit code 0 (services.h, SetStopExitCode).
ExitStopped:
        mov     al, [cs:StopExitCode]
        mov     ah, DosTerminate >> 8
        int     DosVector

        section .rodata.handlers progbits alloc noexec nowrite align=1

AbortText:
        db      13, 10, "ERROR: ", 7, "Aborted at a disk error.", 13, 10
AbortTextLength equ $ - AbortText

        section .data.handlers progbits alloc noexec write align=1

AbortLength:
        dw      AbortTextLength         ; 0 once written
StopExitCode:
        db      FailureExitCode         ; the program sets 0 once its work is done

        section .bss.handlers nobits alloc noexec write align=1

DosReturn:
        resd    1                       ; where DOS called int 24h from
AllowedAnswers:
        resb    1                       ; int 24h AH, as DOS gave it
FailAnswered:
        resb    1                       ; not 0 once DOS was answered Fail

        section .note.GNU-stack noalloc noexec nowrite progbits
