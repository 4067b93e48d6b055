; CRITERR.COM: a resident test helper that makes one kind of file call meet
; a critical error (drive not ready), as a floppy drive left open would.
;   CRITERR O      every open (int 21h 3Dh) of a path without a drive
;   CRITERR R      every read (3Fh) from a file so opened
;   CRITERR I      every read from standard input (handle 0)
;   CRITERR W      every write to standard output (40h on handle 1)
; The harness names its own files with a drive, C:\E2E\..., and is left alone.
; A second letter N takes Fail out of the answers allowed, as on a system
; that cannot fail the call. The int 24h handler's answer then decides:
; Fail: the call returns carry set, error 53h (failed through int 24h);
; Abort, or Fail where it is not allowed: the program ends with exit code 0,
; as DOS ends it. While int 24h is still the system's own handler, the one
; that asks the user, the helper takes the answer as Abort without a call.
; The handler meets the stack DOS gives it (the caller's AX to ES above its
; return) and, as on DOS, may make only calls 01h-0Ch, 30h and 59h until it
; has left that frame: any other call inside ends the program with code EEh.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

CriticalVector      equ 24h
DosOpen             equ 3Dh
DosReadHandle       equ 3Fh
DosWriteHandle      equ 40h
DosTerminate        equ 4C00h
FirstFileHandle     equ 5
StandardOutput      equ 1
StandardInput       equ 0

; int 24h AH: disk error in the data area, read; Fail and Retry allowed.
DataAreaRead        equ 06h
WriteBit            equ 01h
FailAllowed         equ 08h
DriveNotReady       equ 02h
AnswerFail          equ 3
FailedThroughInt24  equ 53h
LastCharacterCall   equ 0Ch
DosGetVersion       equ 30h
DosExtendedError    equ 59h
ForbiddenCall       equ 4CEEh           ; exit with code EEh
InsideDepth         equ 12              ; the handler's return and its call's

Start:
        jmp     Install

PreviousHandler dd      0
SystemCritical  dd      0               ; int 24h as it was at the start
Function        db      0               ; the int 21h function that fails
ErrorFlags      db      DataAreaRead | FailAllowed
OpenedHandle    dw      0FFFFh          ; the file the reads fail on
FrameTop        dw      0               ; SP inside DOS's int 24h frame, or 0
Answer          db      0

Handler:
        cmp     word [cs:FrameTop], 0
        je      .Dispatch
        ; The handler's own calls come from below its return address, at
        ; least 12 bytes under the frame. One that has dropped the frame calls
        ; from 18 bytes above it: helpers in between (RUNCAP, HOSTILE) may
        ; stack up to 23 bytes more and it still comes from above that line.
        push    bp
        mov     bp, sp
        add     bp, 2 + InsideDepth
        cmp     bp, [cs:FrameTop]
        pop     bp
        jbe     .Inside
        mov     word [cs:FrameTop], 0
        jmp     short .Dispatch
.Inside:
        cmp     ah, LastCharacterCall
        jbe     .Dispatch
        cmp     ah, DosGetVersion
        je      .Dispatch
        cmp     ah, DosExtendedError
        je      .Dispatch
        mov     word [cs:FrameTop], 0
        mov     ax, ForbiddenCall
        jmp     far [cs:PreviousHandler]
.Dispatch:
        cmp     ah, DosOpen
        je      .Open
        cmp     ah, [cs:Function]
        jne     .Chain
        cmp     ah, DosWriteHandle
        je      .Write
        cmp     bx, [cs:OpenedHandle]
        je      .Critical
.Chain:
        jmp     far [cs:PreviousHandler]
.Write:
        cmp     bx, StandardOutput
        jne     .Chain
        jmp     short .Critical
.Open:
        push    bx
        mov     bx, dx
        cmp     byte [bx + 1], ':'
        pop     bx
        je      .Chain
        cmp     byte [cs:Function], DosOpen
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
        call    SystemHandlerActive
        je      .Abort
        ; As DOS calls it: the caller's registers, AX on top, then int 24h.
        push    es
        push    ds
        push    bp
        push    di
        push    si
        push    dx
        push    cx
        push    bx
        push    ax
        mov     [cs:FrameTop], sp
        mov     ah, [cs:ErrorFlags]
        mov     al, 2                   ; drive C
        mov     di, DriveNotReady
        int     CriticalVector
        mov     word [cs:FrameTop], 0
        mov     [cs:Answer], al
        pop     ax
        pop     bx
        pop     cx
        pop     dx
        pop     si
        pop     di
        pop     bp
        pop     ds
        pop     es
        cmp     byte [cs:Answer], AnswerFail
        jne     .Abort
        test    byte [cs:ErrorFlags], FailAllowed
        jz      .Abort
        mov     ax, FailedThroughInt24
        CALLER_CARRY 1
        iret
.Abort:
        mov     ax, DosTerminate
        int     DosVector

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
        mov     ah, DosOpen
        cmp     al, 'O'
        je      .Chosen
        mov     ah, DosReadHandle
        cmp     al, 'R'
        je      .Chosen
        cmp     al, 'I'
        jne     .NotInput
        mov     word [OpenedHandle], StandardInput
        jmp     short .Chosen
.NotInput:
        mov     ah, DosWriteHandle
        or      byte [ErrorFlags], WriteBit
.Chosen:
        mov     [Function], ah
        lodsb
        cmp     al, 'N'
        jne     .Hook
        and     byte [ErrorFlags], ~FailAllowed
.Hook:
        HOOK    DosVector, PreviousHandler, Handler
        mov     ax, (DosGetVector << 8) | CriticalVector
        int     DosVector
        mov     [SystemCritical], bx
        mov     [SystemCritical + 2], es
        STAY_RESIDENT
