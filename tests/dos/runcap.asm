; RUNCAP.COM: runs one program for the end-to-end tests with its standard
; output and standard error on files, standard input from a file when asked,
; an exact command tail, and records how it ended.
;
;   RUNCAP program          (typed in the DOSBox shell, which passes it as is)
;
; Files in C:\E2E (the harness folder; the test's own files stay elsewhere):
;   TAIL.BIN    the command tail bytes, 0 to 127 of them; read, never typed
;   STDIN.TXT   when present, standard input
;   MARKER.BIN  when present, a word: a port written once before the program
;               runs, so that an emulator's port log shows where a run begins
;   MATH.BIN    when present, the program runs with MP set in the machine
;               status word, as a BIOS leaves it when it finds a coprocessor
;               (286 or later, real mode; put back as it was afterwards)
;   MEMORY.BIN  when present, a word: the paragraphs left free for the program;
;               then, when present, a byte: 1 starts it with SP at the top of
;               them, as MS-DOS starts a .COM in less than 64 KB
;   STDOUT.TXT, STDERR.TXT   made: the program's handles 1 and 2
;   RESULT.BIN  made: 0, exit code, termination type (int 21h 4Dh: AL, AH)
;               or 1, DOS error code, 0 when the program could not be run;
;               the type is F1h when one of the program's INT instructions
;               ran with IF, DF, IOPL or NT other than at its first: it
;               left the flags as it found them for whatever it calls;
;               F2h when the program loaded the trap flag itself (a POPF or
;               IRET of a word with bit 8 set): untraced, it would have
;               single-stepped into whatever int 1 holds
;   TRACE.BIN   made when the program ran: what its own code did, seen by
;               single-stepping it (trap flag); the calls it makes into DOS
;               and the BIOS and the interrupts it takes run untraced.
;               Words: instructions stepped (low, high), SP at the start,
;               peak stack use, events recorded, events dropped; then each
;               event, 10 bytes: kind ('C' CLI, 'S' STI, 'O' OUT, 'U' OUTS),
;               1 if interrupts were enabled, width in bytes, 0, port word,
;               value dword.
;
; The trace keeps the program's view of the processor: a PUSHF it steps
; stores the flags without the trap flag, as they were untraced; and on a
; 286 or a 386 in real mode, SMSW into a register gives the reserved bits
; set (FFF0h, FFE0h with the 386's ET), as the chips do and the emulators
; do not.
;
; The program's handles 0, 1 and 2 are closed before its exit call reaches
; DOS: one emulator fails now and then when DOS closes redirected handles
; as a program ends.
;
; Runs on an 8086, so that a program's processor check can be run there.
        cpu     8086
        bits    16
        org     100h

%include "resident.inc"
%include "processor.inc"

DosSetDta           equ 1A00h
DosCreateHandle     equ 3C00h
DosOpenReadOnly     equ 3D00h
DosCloseHandle      equ 3E00h
DosReadHandle       equ 3F00h
DosWriteHandle      equ 4000h
DosForceDuplicate   equ 4600h
DosAllocate         equ 4800h
DosFree             equ 4900h
DosResize           equ 4A00h
DosLoad             equ 4B01h
DosTerminate        equ 4C00h
DosGetReturnCode    equ 4D00h
DosSetPsp           equ 5000h
DosOldTerminate     equ 0000h
StepVector          equ 01h
TerminateVector     equ 20h
KeepVector          equ 27h

PspMemoryEnd        equ 02h             ; segment just past its memory
PspTerminateAddress equ 0Ah
PspDta              equ 80h
TrapFlag            equ 0100h
InterruptFlag       equ 0200h
ChildFlags          equ 0302h           ; IF, TF and the bit that is always set
KeptFlags           equ 7600h           ; NT, IOPL, DF, IF
NoInterruptYet      equ 0FFFFh
FlagsChangedType    equ 0F1h
TrapLoadedType      equ 0F2h
AlignmentCheck      equ 4               ; EFLAGS bit 18, in the upper word
Reserved286Msw      equ 0FFF0h
Reserved386Msw      equ 0FFE0h
; Pending: what the next step fixes up in what the instruction stepped left.
PendingPushf        equ 1
PendingMsw          equ 80h             ; + the SMSW's register number
MathPresent         equ 2               ; machine status word bit 1
; An SP that moves farther than this in one instruction has been switched to
; another stack: the peak is measured from the new top.
StackSwitchDistance equ 1000h
TraceCapacity       equ 64
EventSize           equ 10

TailCapacity        equ 127
StackSize           equ 512
EnvironmentRoom     equ 80h             ; paragraphs, for the child's environment
StartBp             equ 091Ch           ; what MS-DOS 4 and 5, and DOSBox, leave in BP

; JUMP_IF_AL_IS target, byte, ...: to target when AL is any of the bytes.
%macro JUMP_IF_AL_IS 2-*
%xdefine %%target %1
%rep %0 - 1
%rotate 1
        cmp     al, %1
        je      %%target
%endrep
%endmacro

; Back on the stack saved in SavedStack, with DS and ES on our own segment
; (flags but IF kept).
%macro OWN_STACK_AND_SEGMENTS 0
        cli
        mov     ss, [cs:SavedStack + 2]
        mov     sp, [cs:SavedStack]
        sti
        push    cs
        pop     ds
        push    cs
        pop     es
%endmacro

Start:
        mov     sp, StackTop
        ; DOS gave us all memory: keep only our own, so EXEC has room.
        mov     bx, (ProgramEnd - $$ + 100h + 15) / 16
        mov     ah, DosResize >> 8
        int     DosVector
        jc      Failed

        call    FindReservedMsw
        call    TakeProgramName
        call    WriteMarker
        call    ReadTail
        jc      Failed
        call    LimitMemory
        jc      Failed
        call    SetMathPresent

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
        mov     ax, DosLoad
        int     DosVector
        ; DOS 2 returned with every register lost but CS and IP.
        OWN_STACK_AND_SEGMENTS
        jc      Failed
        jmp     RunLoaded

; DOS comes here when the program ends, from the terminate address in its PSP.
ChildEnded:
        OWN_STACK_AND_SEGMENTS
        pushf
        pop     ax
        and     ax, ~TrapFlag
        push    ax
        popf
        call    RestoreVectors
        call    RestoreMsw
        call    EndStackSegment
        call    WriteTrace
        mov     ah, DosGetReturnCode >> 8
        int     DosVector
        mov     [Result + 1], ax
        cmp     byte [TrapLoaded], 0
        je      .TrapKept
        mov     byte [Result + 2], TrapLoadedType
        jmp     WriteResult
.TrapKept:
        cmp     byte [FlagsChanged], 0
        je      WriteResult
        mov     byte [Result + 2], FlagsChangedType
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
        mov     si, Result
        mov     cx, 3
        call    WriteFile
        call    CloseStandardHandles
        mov     ax, DosTerminate
        int     DosVector

CloseStandardHandles:
        xor     bx, bx
.Next:
        mov     ah, DosCloseHandle >> 8
        int     DosVector
        inc     bx
        cmp     bx, 2
        jbe     .Next
        ret

; The program is loaded: its PSP is the current one. Hooks the vectors the
; trace needs and enters the program with the trap flag set.
RunLoaded:
        mov     bx, [ExecBlock.CodeSegment]     ; a .COM: its PSP
        mov     [ChildSegment], bx
        mov     ah, DosSetPsp >> 8
        int     DosVector
        mov     ds, bx
        mov     dx, PspDta
        mov     ah, DosSetDta >> 8
        int     DosVector
        push    cs
        pop     ds
        mov     es, bx
        mov     word [es:PspTerminateAddress], ChildEnded
        mov     [es:PspTerminateAddress + 2], cs
        call    StackAtBlockTop
        HOOK    StepVector, PreviousStep, Step
        HOOK    DosVector, PreviousDos, DosHook
        HOOK    TerminateVector, PreviousTerminate, TerminateHook
        ; DOS put the program's starting AX on top of its stack.
        mov     ax, [ExecBlock.StackPointer]
        add     ax, 2
        mov     [StartSp], ax
        mov     [PreviousSp], ax
        mov     [ChildStackTop], ax
        mov     [LowestSp], ax
        cli
        mov     ss, [ExecBlock.StackSegment]
        mov     sp, [ExecBlock.StackPointer]
        pop     ax
        ; The registers DOS starts a .COM with.
        mov     bx, ChildFlags
        push    bx
        push    word [cs:ExecBlock.CodeSegment]
        push    word [cs:ExecBlock.CodePointer]
        xor     bx, bx
        mov     cx, 00FFh
        mov     dx, [cs:ChildSegment]
        mov     si, [cs:ExecBlock.CodePointer]
        mov     di, sp
        add     di, 6
        mov     bp, StartBp
        mov     ds, dx
        mov     es, dx
        ; The first instruction is examined like every later one.
        jmp     Step

RestoreVectors:
        mov     al, StepVector
        mov     si, PreviousStep
        call    .Restore
        mov     al, DosVector
        mov     si, PreviousDos
        call    .Restore
        mov     al, TerminateVector
        mov     si, PreviousTerminate
.Restore:
        push    ds
        lds     dx, [si]
        mov     ah, DosSetVector >> 8
        int     DosVector
        pop     ds
        ret

; Closes the program's standard handles before DOS ends it.
DosHook:
        cmp     ah, DosTerminate >> 8
        je      .Ending
        cmp     ah, DosOldTerminate >> 8
        je      .Ending
        jmp     far [cs:PreviousDos]
.Ending:
        call    CloseChildHandles
        jmp     far [cs:PreviousDos]

TerminateHook:
        call    CloseChildHandles
        jmp     far [cs:PreviousTerminate]

CloseChildHandles:
        push    ax
        push    bx
        xor     bx, bx
.Next:
        mov     ah, DosCloseHandle >> 8
        pushf
        call    far [cs:PreviousDos]
        inc     bx
        cmp     bx, 2
        jbe     .Next
        pop     bx
        pop     ax
        ret

; Int 1, after each instruction of the program: records the stack and the
; next instruction if it is CLI, STI or OUT, before it runs. A software
; interrupt is entered here on the program's behalf, so that the instruction
; after it is examined too (the trap flag delays the trap by one instruction
; after an IRET).
Step:
        mov     [cs:Saved.Ax], ax
        mov     [cs:Saved.Bx], bx
        mov     [cs:Saved.Cx], cx
        mov     [cs:Saved.Si], si
        mov     [cs:Saved.Ds], ds
        mov     bx, sp
        or      word [ss:bx + 4], TrapFlag
        mov     ax, [ss:bx + 2]
        cmp     ax, [cs:ChildSegment]
        jne     NotTheProgram
        add     word [cs:Steps], 1
        adc     word [cs:Steps + 2], 0
        call    FixUpStepped
        lea     ax, [bx + 6]            ; the program's SP
        call    TrackStack
        lds     si, [ss:bx]
        xor     cx, cx                  ; CL = 4 after an operand-size prefix
.Prefix:
        lodsb
        cmp     al, 66h
        jne     .NotOperandSize
        mov     cl, 4
        jmp     .Prefix
.NotOperandSize:
        ; ES:, CS:, SS:, DS:, FS:, GS:, address size, LOCK, REPNE, REP
        JUMP_IF_AL_IS .Prefix, 26h, 2Eh, 36h, 3Eh, 64h, 65h, 67h, 0F0h, 0F2h, 0F3h
        mov     ch, 'C'
        cmp     al, 0FAh                ; CLI
        je      .Mark
        mov     ch, 'S'
        cmp     al, 0FBh                ; STI
        je      .Mark
        cmp     al, 0E6h                ; OUT imm8, AL
        je      .OutImmediate
        cmp     al, 0E7h                ; OUT imm8, AX/EAX
        je      .OutImmediate
        cmp     al, 0EEh                ; OUT DX, AL
        je      .OutDx
        cmp     al, 0EFh                ; OUT DX, AX/EAX
        je      .OutDx
        mov     ch, 'U'
        cmp     al, 6Eh                 ; OUTSB
        je      .Mark
        cmp     al, 6Fh                 ; OUTSW/OUTSD
        je      .Mark
        cmp     al, 0CDh                ; INT imm8
        je      Interrupt
        cmp     al, 9Ch                 ; PUSHF, PUSHFD
        je      .Pushf
        cmp     al, 0Fh
        je      .TwoBytes
        mov     si, 6                   ; the flags POPF loads: at the program's SP
        cmp     al, 9Dh                 ; POPF, POPFD
        je      .LoadsFlags
        mov     si, 6 + 4               ; IRET's, after IP and CS
        cmp     al, 0CFh                ; IRET, IRETD
        je      .Iret
        jmp     Resume
.Pushf:
        mov     byte [cs:Pending], PendingPushf
        jmp     Resume
.Iret:
        cmp     cl, 4
        jne     .LoadsFlags
        add     si, 4                   ; IRETD pops dwords
.LoadsFlags:
        test    word [ss:bx + si], TrapFlag
        jz      Resume
        mov     byte [cs:TrapLoaded], 1
        jmp     Resume
.TwoBytes:
        lodsw
        cmp     al, 01h                 ; group 7: SMSW is /4
        jne     Resume
        mov     al, ah
        and     al, 0F8h
        cmp     al, 0E0h                ; register form
        jne     Resume
        cmp     word [cs:ReservedMsw], 0
        je      Resume
        and     ah, 7
        or      ah, PendingMsw
        mov     [cs:Pending], ah
        jmp     Resume
.Mark:
        xor     al, al
        xor     cl, cl
        call    Record
        jmp     Resume
.OutImmediate:
        push    dx
        mov     dl, [si]
        xor     dh, dh
        jmp     .Out
.OutDx:
        push    dx
.Out:
        mov     ch, 'O'
        test    al, 1
        jnz     .Wide
        mov     cl, 1
.Wide:
        or      cl, cl
        jnz     .Width
        mov     cl, 2
.Width:
        call    Record
        pop     dx
        jmp     Resume

; The program's next instruction is INT n at DS:SI: the handler is entered
; as that instruction would enter it, on the same stack, and returns to
; AfterInterrupt instead of to the program. The calls that end the program
; run as they are: some DOS take the PSP from the caller's CS, and they
; never come back.
Interrupt:
        mov     ax, [ss:bx + 4]
        and     ax, KeptFlags
        cmp     word [cs:FirstFlags], NoInterruptYet
        jne     .Compare
        mov     [cs:FirstFlags], ax
.Compare:
        cmp     ax, [cs:FirstFlags]
        je      .FlagsKept
        mov     byte [cs:FlagsChanged], 1
.FlagsKept:
        mov     al, [si]
        cmp     al, TerminateVector
        je      Resume
        cmp     al, KeepVector
        je      Resume
        cmp     al, DosVector
        jne     .Enter
        mov     ah, [cs:Saved.Ax + 1]
        cmp     ah, DosOldTerminate >> 8
        je      Resume
        cmp     ah, DosTerminate >> 8
        je      Resume
        cmp     ah, DosKeepResident >> 8
        je      Resume
.Enter:
        ; The flags and return address the instruction pushes are the program's too.
        mov     ax, bx
        call    TrackStack
        mov     al, [si]
        inc     si
        mov     [cs:ResumeIp], si
        mov     si, [ss:bx + 2]
        mov     [cs:ResumeCs], si
        and     word [ss:bx + 4], ~TrapFlag
        mov     word [ss:bx], AfterInterrupt
        mov     [ss:bx + 2], cs
        xor     ah, ah
        shl     ax, 1
        shl     ax, 1
        mov     si, ax
        xor     ax, ax
        mov     ds, ax
        mov     ax, [si]
        mov     [cs:Vector], ax
        mov     ax, [si + 2]
        mov     [cs:Vector + 2], ax
        call    RestoreRegisters
        jmp     far [cs:Vector]

; The handler has returned, with the flags it left: back to the program
; with the trap flag set, its next instruction examined first.
AfterInterrupt:
        pushf
        cli
        push    word [cs:ResumeCs]
        push    word [cs:ResumeIp]
        jmp     Step

Resume:
        call    RestoreRegisters
        iret

NotTheProgram:
        and     word [ss:bx + 4], ~TrapFlag
        jmp     Resume

RestoreRegisters:
        mov     ax, [cs:Saved.Ax]
        mov     bx, [cs:Saved.Bx]
        mov     cx, [cs:Saved.Cx]
        mov     si, [cs:Saved.Si]
        mov     ds, [cs:Saved.Ds]
        ret

; What the instruction just stepped left, as the processor would have left
; it untraced. SS:BX = the trap frame; DX, BP and DI are the program's.
FixUpStepped:
        mov     al, [cs:Pending]
        mov     byte [cs:Pending], 0
        cmp     al, PendingPushf
        jne     .NotPushf
        and     word [ss:bx + 6], ~TrapFlag
        ret
.NotPushf:
        test    al, PendingMsw
        jz      .Done
        and     al, 7
        mov     cx, [cs:ReservedMsw]
        mov     si, Saved.Ax
        cmp     al, 0
        je      .Saved
        mov     si, Saved.Cx
        cmp     al, 1
        je      .Saved
        mov     si, Saved.Bx
        cmp     al, 3
        je      .Saved
        mov     si, Saved.Si
        cmp     al, 6
        je      .Saved
        cmp     al, 2
        jne     .NotDx
        or      dx, cx
.NotDx:
        cmp     al, 5
        jne     .NotBp
        or      bp, cx
.NotBp:
        cmp     al, 7
        jne     .Done
        or      di, cx
.Done:
        ret
.Saved:
        or      [cs:si], cx
        ret

; ReservedMsw: the reserved bits SMSW gives on this processor, 0 where the
; emulator's answer stands (an 8086 has no SMSW; the 486 reads them 0; in
; virtual-8086 mode this is not modelled).
FindReservedMsw:
        PROCESSOR_KIND
        cmp     al, Processor286
        jb      .Done
        mov     byte [MswLoadable], 1
        mov     word [ReservedMsw], Reserved286Msw
        je      .Done
        cpu     386
        ; The 486 added AC, which a 386 cannot set.
        pushfd
        pop     eax
        mov     edx, eax
        xor     eax, AlignmentCheck << 16
        push    eax
        popfd
        pushfd
        pop     eax
        push    edx
        popfd
        xor     eax, edx
        mov     word [ReservedMsw], Reserved386Msw
        test    eax, AlignmentCheck << 16
        jz      .Done
        mov     word [ReservedMsw], 0
        cpu     8086
.Done:
        ret

; With MATH.BIN, sets MP, where LMSW may load it.
SetMathPresent:
        cmp     byte [MswLoadable], 0
        je      .Done
        mov     dx, MathPath
        mov     ax, DosOpenReadOnly
        int     DosVector
        jc      .Done
        mov     bx, ax
        mov     ah, DosCloseHandle >> 8
        int     DosVector
        cpu     286
        smsw    ax
        mov     [SavedMsw], ax
        or      al, MathPresent
        lmsw    ax
        cpu     8086
        mov     byte [MswLoaded], 1
.Done:
        ret

RestoreMsw:
        cmp     byte [MswLoaded], 0
        je      .Done
        cpu     286
        lmsw    [SavedMsw]
        cpu     8086
.Done:
        ret

; MS-DOS starts a .COM whose block is under 64 KB with SP at the block's top,
; a zero word on it; DOSBox starts it at FFFEh whatever the size. The stack
; is moved as MS-DOS would have it, the starting AX that EXEC put on it too.
; With MEMORY.BIN's byte only. ES = BX = the program's PSP.
StackAtBlockTop:
        cmp     byte [StackAtTop], 1
        jne     .Done
        mov     ax, [es:PspMemoryEnd]
        sub     ax, bx
        cmp     ax, 1000h
        jae     .Done
        mov     cl, 4
        shl     ax, cl
        sub     ax, 4                   ; the starting AX, then the zero word
        mov     si, [ExecBlock.StackPointer]
        mov     dx, [es:si]
        mov     di, ax
        mov     [es:di], dx
        mov     word [es:di + 2], 0
        mov     [ExecBlock.StackPointer], ax
.Done:
        ret

; AX = the program's SP.
TrackStack:
        push    dx
        mov     dx, ax
        sub     dx, [cs:PreviousSp]
        add     dx, StackSwitchDistance
        cmp     dx, 2 * StackSwitchDistance
        jbe     .SameStack
        call    EndStackSegment
        mov     [cs:ChildStackTop], ax
        mov     [cs:LowestSp], ax
.SameStack:
        cmp     ax, [cs:LowestSp]
        jae     .Done
        mov     [cs:LowestSp], ax
.Done:
        mov     [cs:PreviousSp], ax
        pop     dx
        ret

; The peak takes in the stack in use until now.
EndStackSegment:
        push    ax
        mov     ax, [cs:ChildStackTop]
        sub     ax, [cs:LowestSp]
        cmp     ax, [cs:PeakStack]
        jbe     .Keep
        mov     [cs:PeakStack], ax
.Keep:
        pop     ax
        ret

; CH = kind, CL = width (0 but for OUT), DX = port; the value is the
; program's AL, AX or EAX. SS:BX = the trap frame.
Record:
        push    ax
        push    di
        mov     di, [cs:EventCount]
        cmp     di, TraceCapacity
        jb      .Room
        inc     word [cs:EventsDropped]
        jmp     .Done
.Room:
        inc     word [cs:EventCount]
        shl     di, 1
        mov     ax, di
        shl     ax, 1
        shl     ax, 1
        add     di, ax                  ; times EventSize
        add     di, Events
        mov     [cs:di], ch
        mov     ax, [ss:bx + 4]
        and     ax, InterruptFlag
        mov     al, ah
        shr     al, 1
        mov     [cs:di + 1], al
        mov     [cs:di + 2], cl
        mov     byte [cs:di + 3], 0
        xor     ax, ax
        mov     [cs:di + 4], ax
        mov     [cs:di + 6], ax
        mov     [cs:di + 8], ax
        cmp     ch, 'O'
        jne     .Done
        mov     [cs:di + 4], dx
        mov     ax, [cs:Saved.Ax]
        cmp     cl, 1
        jne     .Word
        xor     ah, ah
.Word:
        mov     [cs:di + 6], ax
        cmp     cl, 4
        jne     .Done
        ; Only a 386 runs an operand-size prefix: EAX's upper half is the
        ; program's, untouched by this handler.
        cpu     386
        shr     eax, 16
        mov     [cs:di + 8], ax
        shl     eax, 16
        cpu     8086
.Done:
        pop     di
        pop     ax
        ret

WriteTrace:
        mov     ax, [EventCount]
        mov     cx, EventSize
        mul     cx
        add     ax, Events - TraceHeader
        mov     cx, ax
        mov     dx, TracePath
        mov     si, TraceHeader
        jmp     WriteFile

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
        mov     ah, DosReadHandle >> 8
        int     DosVector
        jc      .Done
        mov     [TailLength], al
        mov     di, ax
        mov     byte [TailText + di], 13
        mov     ah, DosCloseHandle >> 8
        int     DosVector
        clc
.Done:
        ret

; With MARKER.BIN, writes AL to the port it names; nothing without it, nor
; when it cannot be read.
WriteMarker:
        mov     dx, MarkerPath
        mov     ax, DosOpenReadOnly
        int     DosVector
        jc      .Done
        mov     bx, ax
        mov     dx, MarkerPort
        mov     cx, 2
        mov     ah, DosReadHandle >> 8
        int     DosVector
        mov     ah, DosCloseHandle >> 8
        int     DosVector
        mov     dx, [MarkerPort]
        or      dx, dx
        jz      .Done
        out     dx, al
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
        mov     cx, 3
        mov     ah, DosReadHandle >> 8
        int     DosVector
        jc      .Done
        mov     ah, DosCloseHandle >> 8
        int     DosVector
        mov     bx, EnvironmentRoom
        mov     ah, DosAllocate >> 8
        int     DosVector
        jc      .Done
        mov     [EnvironmentHole], ax
        ; Ask for too much: DOS answers with the largest free block. Taking
        ; all but N + 1 paragraphs of it leaves a block of N and its header.
        mov     bx, 0FFFFh
        mov     ah, DosAllocate >> 8
        int     DosVector
        sub     bx, [MemoryLeft]
        jbe     .NoLimit
        dec     bx
        mov     ah, DosAllocate >> 8
        int     DosVector
        jc      .Done
        mov     es, [EnvironmentHole]
        mov     ah, DosFree >> 8
        int     DosVector
        push    cs
        pop     es
        jc      .Done
.NoLimit:
        clc
.Done:
        ret

; Creates the file at DX: AX its handle, CX kept. CF and AX on failure.
CreateFile:
        push    cx
        xor     cx, cx
        mov     ah, DosCreateHandle >> 8
        int     DosVector
        pop     cx
        ret

; Writes CX bytes from SI to a new file at DX.
WriteFile:
        call    CreateFile
        jc      .Done
        mov     bx, ax
        mov     dx, si
        mov     ah, DosWriteHandle >> 8
        int     DosVector
        mov     ah, DosCloseHandle >> 8
        int     DosVector
.Done:
        ret

; Creates the file at DX and makes it handle CX. CF and AX on failure.
CreateAsHandle:
        call    CreateFile
        jc      ForceHandle.Done
; Makes handle AX also handle CX, then closes AX.
ForceHandle:
        mov     bx, ax
        mov     ah, DosForceDuplicate >> 8
        int     DosVector
        jc      .Done
        mov     ah, DosCloseHandle >> 8
        int     DosVector
        clc
.Done:
        ret

TailPath        db      "C:\E2E\TAIL.BIN", 0
InputPath       db      "C:\E2E\STDIN.TXT", 0
MemoryPath      db      "C:\E2E\MEMORY.BIN", 0
MarkerPath      db      "C:\E2E\MARKER.BIN", 0
MathPath        db      "C:\E2E\MATH.BIN", 0
OutputPath      db      "C:\E2E\STDOUT.TXT", 0
ErrorPath       db      "C:\E2E\STDERR.TXT", 0
ResultPath      db      "C:\E2E\RESULT.BIN", 0
TracePath       db      "C:\E2E\TRACE.BIN", 0

%include "exec.inc"
        EXEC_BLOCK TailLength
; Filled in by the load.
.StackPointer   dw      0
.StackSegment   dw      0
.CodePointer    dw      0
.CodeSegment    dw      0

Result          db      0, 0, 0
MarkerPort      dw      0
MemoryLeft      dw      0
StackAtTop      db      0               ; read with MemoryLeft
EnvironmentHole dw      0
SavedStack      dw      0, 0

ChildSegment    dw      0
PreviousStep    dd      0
PreviousDos     dd      0
PreviousTerminate dd    0
Vector          dd      0
ResumeIp        dw      0
ResumeCs        dw      0
Saved:
.Ax             dw      0
.Bx             dw      0
.Cx             dw      0
.Si             dw      0
.Ds             dw      0
PreviousSp      dw      0
ChildStackTop   dw      0
LowestSp        dw      0
FirstFlags      dw      NoInterruptYet  ; KeptFlags at the program's first INT
FlagsChanged    db      0
TrapLoaded      db      0
Pending         db      0
ReservedMsw     dw      0
MswLoadable     db      0               ; a 286 or later, in real mode
MswLoaded       db      0
SavedMsw        dw      0

TraceHeader:
Steps           dd      0
StartSp         dw      0
PeakStack       dw      0
EventCount      dw      0
EventsDropped   dw      0
Events          times TraceCapacity * EventSize db 0

TailLength      db      0
TailText        times TailCapacity + 1 db 0
ProgramName     times 128 db 0

                align   2
                times StackSize db 0
StackTop:
ProgramEnd:
