; KEYWAIT.COM: a resident test helper for runs where no one can type. When a
; program reads the keyboard (int 21h 01h, 07h, 08h or 0Ah, the same through
; 0Ch, or 3Fh, on a handle that is the console's input), it leaves
; C:\E2E\KEYWAIT.TXT and ends the program with exit code 255 instead of
; letting it wait for a key that never comes. Reads from a redirected
; standard input go on as they are.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"

DosCharInput        equ 01h
DosRawInputNoEcho   equ 07h
DosCharInputNoEcho  equ 08h
DosBufferedInput    equ 0Ah
DosFlushAndInput    equ 0Ch
DosCreateHandle     equ 3Ch
DosCloseHandle      equ 3Eh
DosReadHandle       equ 3Fh
DosGetDeviceInfo    equ 4400h
DosTerminate        equ 4Ch
ConsoleInputDevice  equ 81h             ; device info: a device, the console's input
WaitedExitCode      equ 0FFh

Start:
        jmp     Install

PreviousHandler dd      0

Handler:
        push    ax
        push    bx
        push    dx
        cmp     ah, DosFlushAndInput
        jne     .Function
        mov     ah, al                  ; the read that follows the flush
.Function:
        cmp     ah, DosReadHandle
        je      .ReadsConsole           ; BX: the handle it reads
        xor     bx, bx                  ; the others read standard input
        cmp     ah, DosCharInput
        je      .ReadsConsole
        cmp     ah, DosRawInputNoEcho
        je      .ReadsConsole
        cmp     ah, DosCharInputNoEcho
        je      .ReadsConsole
        cmp     ah, DosBufferedInput
        jne     .Chain
.ReadsConsole:
        mov     ax, DosGetDeviceInfo
        pushf
        call    far [cs:PreviousHandler]
        jc      .Chain
        and     dl, ConsoleInputDevice
        cmp     dl, ConsoleInputDevice
        je      Waited
.Chain:
        pop     dx
        pop     bx
        pop     ax
        jmp     far [cs:PreviousHandler]

; No key will come: the mark, then the end of the program, as if it had
; ended itself (through the vector, so that a runner in front sees it end).
Waited:
        sti
        push    cs
        pop     ds
        mov     dx, MarkPath
        xor     cx, cx
        mov     ah, DosCreateHandle
        int     DosVector
        jc      .End
        mov     bx, ax
        mov     ah, DosCloseHandle
        int     DosVector
.End:
        mov     ax, DosTerminate << 8 | WaitedExitCode
        int     DosVector

MarkPath        db      "C:\E2E\KEYWAIT.TXT", 0
ResidentEnd:

Install:
        HOOK    DosVector, PreviousHandler, Handler
        STAY_RESIDENT
