; CRITERR.COM: a resident test helper that makes one kind of file call meet
; a critical error (drive not ready), as a floppy drive left open would.
;   CRITERR O      every open (int 21h 3Dh) of a path without a drive
;   CRITERR R      every read (3Fh) from a file so opened
;   CRITERR I      every read from standard input (handle 0)
;   CRITERR W      every write to standard output (40h on handle 1)
;   CRITERR E      every write to standard error (40h on handle 2)
; A digit n after W or E (CRITERR W2) lets the first n-1 writes to that
; handle through and makes the nth and every later one fail, as a floppy
; taken out while the program runs.
; The harness names its own files with a drive, C:\E2E\..., and is left alone.
; A letter S after the call's (CRITERR RS) makes a Fail return as some
; kernels return it, as if the call had worked: a read with carry clear and
; nothing read, an open with carry clear and a handle that reads nothing (NUL).
; A letter L after R (CRITERR RL) meets no error, but makes every read of the
; file say it read one byte more than it was asked for, as a faulty
; redirector or resident program might.
; As a kernel does, the helper raises no int 24h while one is being answered:
; from its call until the handler returns, or, for a handler that does not
; return to DOS, until the program ends (4Ch). A critical error meanwhile
; fails its call at once, as if answered Fail. A letter M after the call's
; and S or L (CRITERR EM) ends the answering too at the first call above 0Ch
; made once the handler has left the frame, as documented for MS-DOS.
; Fail alone is allowed; a second letter N takes it out, as on a system
; that cannot fail the call, and letters after a blank name the answers
; allowed instead (CRITERR O RIF: Retry, Ignore and Fail). The int 24h
; handler's answer then decides:
; Fail: the call returns carry set, the error a Fail gives (FailedThroughInt24);
; Retry: the disk has arrived: this call and every later one go through;
; Ignore: the call returns as if done with nothing done: an open finds no
; file (error 2), a read reads 0 bytes, a write writes all;
; Abort: the program ends with exit code 0, as DOS ends it;
; an answer not allowed, which DOS would have to turn into another: the
; program ends with exit code EDh.
; While int 24h is still the system's own handler, the one that asks the
; user, the helper takes the answer as Abort without a call.
; The handler meets the stack DOS gives it (critical_error.inc) and, as on
; DOS, may make only calls 01h-0Ch, 30h and 59h until it has left that
; frame: any other call inside ends the program with code EEh.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"
%include "critical_error.inc"

DosOpen             equ 3D00h
DosReadHandle       equ 3F00h
DosWriteHandle      equ 4000h
DosTerminate        equ 4C00h
StandardOutput      equ 1
StandardInput       equ 0
StandardError       equ 2

FileNotFound        equ 02h
ForbiddenAnswer     equ 4CEDh           ; exit with code EDh
LastCharacterCall   equ 0C00h
DosGetVersion       equ 3000h
DosExtendedError    equ 5900h
ForbiddenCall       equ 4CEEh           ; exit with code EEh
InsideDepth         equ 2 * DosReturnSize ; the handler's return and its call's

Start:
        jmp     Install

PreviousHandler dd      0
SystemCritical  dd      0               ; int 24h as it was at the start
KernelData      dw      0               ; DOS's own data, for int 24h's DS and ES
Function        db      0               ; the int 21h function that fails
ErrorFlags      db      DataArea | FailAllowed ; a disk error reading the data area
OpenedHandle    dw      0FFFFh          ; the file the reads fail on
WrittenHandle   dw      StandardOutput  ; the handle the writes fail on
WritesPassed    db      0               ; writes to it still let through
FrameTop        dw      0               ; SP inside DOS's int 24h frame, or 0
Answer          db      0
Arrived         db      0               ; set by a Retry: no more errors
FailSucceeds    db      0               ; set by S: Fail returns as if done
Answering       db      0               ; not 0 while an int 24h is answered
LeftEndsAnswer  db      0               ; set by M
Overread        db      0               ; set by L: reads say one byte more
NulName         db      "NUL", 0

Handler:
        cmp     word [cs:FrameTop], 0
        je      .Dispatch
        ; The handler's own calls come from below its return address, at
        ; least InsideDepth bytes under the frame. One that has dropped the
        ; frame calls from the caller's return, CallerRegistersSize above it:
        ; helpers in between (RUNCAP, HOSTILE) may stack up to 23 bytes more
        ; and it still comes from above that line.
        push    bp
        mov     bp, sp
        add     bp, 2 + InsideDepth
        cmp     bp, [cs:FrameTop]
        pop     bp
        jbe     .Inside
        mov     word [cs:FrameTop], 0
        jmp     short .Dispatch
.Inside:
        cmp     ah, LastCharacterCall >> 8
        jbe     .Dispatch
        cmp     ah, DosGetVersion >> 8
        je      .Dispatch
        cmp     ah, DosExtendedError >> 8
        je      .Dispatch
        mov     ax, ForbiddenCall
.Ending:
        ; The program ends: its critical error, if any, is answered.
        mov     word [cs:FrameTop], 0
        mov     byte [cs:Answering], 0
        jmp     far [cs:PreviousHandler]
.Dispatch:
        cmp     ah, DosTerminate >> 8
        je      .Ending
        cmp     byte [cs:LeftEndsAnswer], 0
        je      .Answering
        cmp     word [cs:FrameTop], 0
        jne     .Answering
        cmp     ah, LastCharacterCall >> 8
        jbe     .Answering
        mov     byte [cs:Answering], 0
.Answering:
        cmp     ah, DosOpen >> 8
        je      .Open
        cmp     ah, [cs:Function]
        jne     .Chain
        cmp     ah, DosWriteHandle >> 8
        je      .Write
        cmp     bx, [cs:OpenedHandle]
        je      .Critical
.Chain:
        jmp     far [cs:PreviousHandler]
.Write:
        cmp     bx, [cs:WrittenHandle]
        jne     .Chain
        cmp     byte [cs:WritesPassed], 0
        je      .Critical
        dec     byte [cs:WritesPassed]
        jmp     short .Chain
.Open:
        push    bx
        mov     bx, dx
        cmp     byte [bx + 1], ':'
        pop     bx
        je      .Chain
        cmp     byte [cs:Function], DosOpen >> 8
        je      .Critical
        ; Opened for the reads to fail on.
        pushf
        call    far [cs:PreviousHandler]
        jc      .Opened
        mov     [cs:OpenedHandle], ax
.Opened:
        ; The answer's carry into the caller's FLAGS, whose others stay.
        ANSWER_FLAGS
        iret
.Critical:
        cmp     byte [cs:Overread], 0
        jne     .Overread
        cmp     byte [cs:Arrived], 0
        jne     .Chain
        cmp     byte [cs:Answering], 0
        jne     .Fail
        call    SystemHandlerActive
        je      .Abort
        ; As DOS calls it: the caller's registers, AX on top, then int 24h.
        CALLER_REGISTERS_PUSH
        mov     [cs:FrameTop], sp
        mov     byte [cs:Answering], 1
        mov     ah, [cs:ErrorFlags]
        mov     al, 2                   ; drive C
        mov     di, DriveNotReady
        ; DOS calls the handler with DS and ES on its own data, not the
        ; caller's: the segment of its list of lists (int 21h 52h).
        mov     ds, [cs:KernelData]
        mov     es, [cs:KernelData]
        int     CriticalVector
        mov     word [cs:FrameTop], 0
        mov     byte [cs:Answering], 0
        mov     [cs:Answer], al
        CALLER_REGISTERS_POP
        cmp     byte [cs:Answer], AnswerAbort
        je      .Abort
        call    AnswerAllowed
        jz      .Forbidden
        cmp     byte [cs:Answer], AnswerRetry
        je      .Retry
        cmp     byte [cs:Answer], AnswerIgnore
        je      .Ignore
.Fail:
        cmp     byte [cs:FailSucceeds], 0
        jne     .FailSucceeds
        mov     ax, FailedThroughInt24
        CALLER_CARRY 1
        iret
.FailSucceeds:
        cmp     byte [cs:Function], DosOpen >> 8
        jne     .Ignore                 ; a read: nothing read, carry clear
        push    ds
        push    dx
        push    cs
        pop     ds
        mov     dx, NulName
        mov     ax, DosOpen
        pushf
        call    far [cs:PreviousHandler]
        pop     dx
        pop     ds
        ANSWER_FLAGS
        iret
.Retry:
        mov     byte [cs:Arrived], 1
        jmp     .Chain
.Ignore:
        cmp     byte [cs:Function], DosOpen >> 8
        je      .NotFound
        mov     ax, cx                  ; a write: all written
        cmp     byte [cs:Function], DosWriteHandle >> 8
        je      .Done
        xor     ax, ax                  ; a read: nothing read
.Done:
        CALLER_CARRY 0
        iret
.NotFound:
        mov     ax, FileNotFound
        CALLER_CARRY 1
        iret
.Overread:
        pushf
        call    far [cs:PreviousHandler]
        jc      .Answered
        mov     ax, cx
        inc     ax
.Answered:
        ANSWER_FLAGS
        iret
.Forbidden:
        mov     ax, ForbiddenAnswer
        int     DosVector
.Abort:
        mov     ax, DosTerminate
        int     DosVector

; ZF clear when the flags allow the answer, which is Ignore, Retry or Fail;
; set for any other.
AnswerAllowed:
        push    ax
        mov     al, IgnoreAllowed
        cmp     byte [cs:Answer], AnswerIgnore
        je      .Test
        mov     al, RetryAllowed
        cmp     byte [cs:Answer], AnswerRetry
        je      .Test
        mov     al, FailAllowed
        cmp     byte [cs:Answer], AnswerFail
        je      .Test
        xor     al, al
.Test:
        test    [cs:ErrorFlags], al
        pop     ax
        ret

; ZF set while int 24h is still the system's handler.
SystemHandlerActive:
        push    es
        push    bx
        xor     bx, bx
        mov     es, bx
        mov     bx, [es:CriticalVector * 4]
        cmp     bx, [cs:SystemCritical]
        jne     .Done
        mov     bx, [es:CriticalVector * 4 + 2]
        cmp     bx, [cs:SystemCritical + 2]
.Done:
        pop     bx
        pop     es
        ret
ResidentEnd:

Install:
        SKIP_TAIL_BLANKS
        mov     ah, DosOpen >> 8
        cmp     al, 'O'
        je      .Chosen
        mov     ah, DosReadHandle >> 8
        cmp     al, 'R'
        je      .Chosen
        cmp     al, 'I'
        jne     .NotInput
        mov     word [OpenedHandle], StandardInput
        jmp     short .Chosen
.NotInput:
        cmp     al, 'E'
        jne     .Output
        mov     word [WrittenHandle], StandardError
.Output:
        mov     ah, DosWriteHandle >> 8
        or      byte [ErrorFlags], WriteOperation
        mov     al, [si]
        sub     al, '1'
        cmp     al, 8
        ja      .Chosen
        mov     [WritesPassed], al
        inc     si
.Chosen:
        mov     [Function], ah
        lodsb
        cmp     al, 'S'
        jne     .NotSucceeding
        mov     byte [FailSucceeds], 1
        lodsb
.NotSucceeding:
        cmp     al, 'L'
        jne     .NotOverreading
        mov     byte [Overread], 1
        lodsb
.NotOverreading:
        cmp     al, 'M'
        jne     .NotLeaving
        mov     byte [LeftEndsAnswer], 1
        lodsb
.NotLeaving:
        cmp     al, 'N'
        jne     .Named
        and     byte [ErrorFlags], ~FailAllowed
.Named:
        cmp     al, ' '
        jne     .Hook
        and     byte [ErrorFlags], ~FailAllowed
.NextAllowed:
        lodsb
        mov     ah, RetryAllowed
        cmp     al, 'R'
        je      .Allowed
        mov     ah, IgnoreAllowed
        cmp     al, 'I'
        je      .Allowed
        mov     ah, FailAllowed
        cmp     al, 'F'
        jne     .Hook
.Allowed:
        or      [ErrorFlags], ah
        jmp     short .NextAllowed
.Hook:
        mov     ah, DosListOfLists
        int     DosVector
        mov     [KernelData], es
        push    cs
        pop     es
        HOOK    DosVector, PreviousHandler, Handler
        mov     ax, DosGetVector | CriticalVector
        int     DosVector
        mov     [SystemCritical], bx
        mov     [SystemCritical + 2], es
        STAY_RESIDENT
