; RUNCAP.COM: runs one program for the end-to-end tests with its standard
; output and standard error on files, standard input from a file when asked,
; an exact command tail, and records how it ended.
;
;   RUNCAP program          (typed in the DOSBox shell, which passes it as is)
;
; Files in C:\E2E (the harness folder; the test's own files stay elsewhere):
;   TAIL.BIN    the command tail bytes, 0 to 127 of them; read, never typed
;   STDIN.TXT   when present, standard input
;   MEMORY.BIN  when present, a word: the paragraphs left free for the program
;   STDOUT.TXT, STDERR.TXT   made: the program's handles 1 and 2
;   RESULT.BIN  made: 0, exit code, termination type (int 21h 4Dh: AL, AH)
;               or 1, DOS error code, 0 when the program could not be run
        cpu     386
        bits    16
        org     100h

DosVector           equ 21h
DosCreate           equ 3Ch
DosOpenReadOnly     equ 3D00h
DosClose            equ 3Eh
DosRead             equ 3Fh
DosWrite            equ 40h
DosForceDuplicate   equ 46h
DosAllocate         equ 48h
DosFree             equ 49h
DosResize           equ 4Ah
DosExecute          equ 4B00h
DosTerminate        equ 4C00h
DosGetReturnCode    equ 4Dh

PspTailLength       equ 80h
PspTailText         equ 81h
TailCapacity        equ 127
StackSize           equ 512
EnvironmentRoom     equ 80h             ; paragraphs, for the child's environment

Start:
        mov     sp, StackTop
        ; DOS gave us all memory: keep only our own, so EXEC has room.
        mov     bx, (ProgramEnd - $$ + 100h + 15) / 16
        mov     ah, DosResize
        int     DosVector
        jc      Failed

        call    TakeProgramName
        call    ReadTail
        jc      Failed
        call    LimitMemory
        jc      Failed

        mov     dx, OutputPath
        mov     cx, 1
        call    CreateAsHandle
        jc      Failed
        mov     dx, ErrorPath
        mov     cx, 2
        call    CreateAsHandle
        jc      Failed
        mov     dx, InputPath
        mov     ax, DosOpenReadOnly
        int     DosVector
        jc      .NoInput
        xor     cx, cx
        call    ForceHandle
.NoInput:
        mov     [ExecBlock.TailSegment], cs
        mov     [ExecBlock.Fcb1Segment], cs
        mov     [ExecBlock.Fcb2Segment], cs
        mov     [SavedStack], sp
        mov     [SavedStack + 2], ss
        mov     dx, ProgramName
        mov     bx, ExecBlock
        mov     ax, DosExecute
        int     DosVector
        ; DOS 2 returned with every register lost but CS and IP.
        cli
        mov     ss, [cs:SavedStack + 2]
        mov     sp, [cs:SavedStack]
        sti
        push    cs
        pop     ds
        push    cs
        pop     es
        jc      Failed
        mov     ah, DosGetReturnCode
        int     DosVector
        mov     [Result + 1], ax
        jmp     WriteResult

; AX = DOS error code.
Failed:
        push    cs
        pop     ds
        mov     byte [Result], 1
        mov     [Result + 1], al
        mov     byte [Result + 2], 0

WriteResult:
        mov     dx, ResultPath
        xor     cx, cx
        mov     ah, DosCreate
        int     DosVector
        jc      .Done
        mov     bx, ax
        mov     dx, Result
        mov     cx, 3
        mov     ah, DosWrite
        int     DosVector
        mov     ah, DosClose
        int     DosVector
.Done:
        mov     ax, DosTerminate
        int     DosVector

; Our own command tail, blanks skipped, up to the next blank: ProgramName.
TakeProgramName:
        mov     si, PspTailText
        mov     cl, [PspTailLength]
        xor     ch, ch
        mov     di, ProgramName
.Skip:
        jcxz    .Done
        lodsb
        dec     cx
        cmp     al, ' '
        je      .Skip
.Copy:
        stosb
        jcxz    .Done
        lodsb
        dec     cx
        cmp     al, ' '
        jne     .Copy
.Done:
        mov     byte [di], 0
        ret

; TAIL.BIN into the EXEC tail: length byte, bytes, CR. CF and AX on failure.
ReadTail:
        mov     dx, TailPath
        mov     ax, DosOpenReadOnly
        int     DosVector
        jc      .Done
        mov     bx, ax
        mov     dx, TailText
        mov     cx, TailCapacity
        mov     ah, DosRead
        int     DosVector
        jc      .Done
        mov     [TailLength], al
        mov     di, ax
        mov     byte [TailText + di], 13
        mov     ah, DosClose
        int     DosVector
        clc
.Done:
        ret

; With MEMORY.BIN, takes all free memory but its word of paragraphs, so the
; program's block is that big. EXEC first copies the environment into the
; lowest free block that holds it: a hole below is left for that copy.
; CF and AX on failure.
LimitMemory:
        mov     dx, MemoryPath
        mov     ax, DosOpenReadOnly
        int     DosVector
        jc      .NoLimit
        mov     bx, ax
        mov     dx, MemoryLeft
        mov     cx, 2
        mov     ah, DosRead
        int     DosVector
        jc      .Done
        mov     ah, DosClose
        int     DosVector
        mov     bx, EnvironmentRoom
        mov     ah, DosAllocate
        int     DosVector
        jc      .Done
        mov     [EnvironmentHole], ax
        ; Ask for too much: DOS answers with the largest free block. Taking
        ; all but N + 1 paragraphs of it leaves a block of N and its header.
        mov     bx, 0FFFFh
        mov     ah, DosAllocate
        int     DosVector
        sub     bx, [MemoryLeft]
        jbe     .NoLimit
        dec     bx
        mov     ah, DosAllocate
        int     DosVector
        jc      .Done
        mov     es, [EnvironmentHole]
        mov     ah, DosFree
        int     DosVector
        push    cs
        pop     es
        jc      .Done
.NoLimit:
        clc
.Done:
        ret

; Creates the file at DX and makes it handle CX. CF and AX on failure.
CreateAsHandle:
        push    cx
        xor     cx, cx
        mov     ah, DosCreate
        int     DosVector
        pop     cx
        jc      ForceHandle.Done
; Makes handle AX also handle CX, then closes AX.
ForceHandle:
        mov     bx, ax
        mov     ah, DosForceDuplicate
        int     DosVector
        jc      .Done
        mov     ah, DosClose
        int     DosVector
        clc
.Done:
        ret

TailPath        db      "C:\E2E\TAIL.BIN", 0
InputPath       db      "C:\E2E\STDIN.TXT", 0
MemoryPath      db      "C:\E2E\MEMORY.BIN", 0
OutputPath      db      "C:\E2E\STDOUT.TXT", 0
ErrorPath       db      "C:\E2E\STDERR.TXT", 0
ResultPath      db      "C:\E2E\RESULT.BIN", 0

; An empty file control block for both FCB fields of the EXEC block.
EmptyFcb        db      0, "           ", 0, 0, 0, 0

ExecBlock:
                dw      0               ; environment: a copy of ours
                dw      TailLength
.TailSegment    dw      0
                dw      EmptyFcb
.Fcb1Segment    dw      0
                dw      EmptyFcb
.Fcb2Segment    dw      0

Result          db      0, 0, 0
MemoryLeft      dw      0
EnvironmentHole dw      0
SavedStack      dw      0, 0

TailLength      db      0
TailText        times TailCapacity + 1 db 0
ProgramName     times 128 db 0

                align   2
                times StackSize db 0
StackTop:
ProgramEnd:
