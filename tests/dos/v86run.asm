; V86RUN.COM: runs one program in virtual-8086 mode, under a monitor of its
; own, as a DOS memory manager runs DOS, and leaves that mode when the
; program has ended:
;
;   V86RUN program [tail]       e.g. V86RUN E2E\RUNCAP.COM KWSHIFT.COM
;
; The program and everything it calls run at IOPL 0, so INT n, PUSHF, POPF,
; IRET, CLI, STI and HLT (and their 32-bit forms) trap to the monitor, which
; does what real mode would:
; - INT n, and the exceptions 0-7 (divide error, single step, NMI, INT3,
;   INTO, BOUND, invalid opcode, no coprocessor), go through the real-mode
;   interrupt vectors: FLAGS, CS and IP pushed on the program's stack, IF and
;   TF cleared;
; - PUSHF shows IOPL 0 and NT clear, and POPF and IRET change neither, as a
;   virtual-8086 task at IOPL 0 sees them;
; - CLI and STI set the interrupt flag the program runs with: a hardware
;   interrupt comes only while it is set, and goes through the real-mode
;   vectors (the master PIC is moved to 50h-57h meanwhile, off the
;   processor's exceptions, and put back after);
; - an instruction that traps while TF is set takes its single-step trap,
;   as it would have without the monitor;
; - every port is open (the TSS's I/O permission bitmap allows them all).
; Anything else that reaches the monitor stops the program: V86RUN goes back
; to real mode, writes what stopped it, where, and the code there, to
; standard error and to C:\E2E\V86FAIL.TXT, and exits with code 250. Exit
; code: the program's; 248 when it cannot start (no program named, not a 386
; in real mode), 249 when DOS cannot run the program (the same file, the
; DOS error). No paging: V86 addresses are the real-mode ones.
        cpu     386
        bits    16
        org     100h

DosVector           equ 21h
DosWriteHandle      equ 40h
DosCreateHandle     equ 3Ch
DosCloseHandle      equ 3Eh
DosResize           equ 4Ah
DosExecute          equ 4B00h
DosTerminate        equ 4Ch
DosGetReturnCode    equ 4Dh
DosSetPsp           equ 50h
ErrorHandle         equ 2
PspTailLength       equ 80h
PspTailText         equ 81h
TailCapacity        equ 127

NotStartedExitCode  equ 248
NotRunExitCode      equ 249
StoppedExitCode     equ 250

; The 8259 interrupt controllers.
MasterCommand       equ 20h
MasterMask          equ 21h
Icw1                equ 11h             ; edge triggered, cascaded, ICW4 follows
Icw3Master          equ 04h             ; the slave on IRQ2
Icw4                equ 01h             ; 8086 mode, normal end of interrupt
RealMasterBase      equ 08h
MasterBase          equ 50h             ; IRQ0-7 while the monitor runs
SlaveBase           equ 70h             ; IRQ8-15, where the BIOS has them

CarryFlag           equ 1
TrapFlag            equ 100h
InterruptFlag       equ 200h
OverflowFlag        equ 800h
IoplBits            equ 3000h
NestedTask          equ 4000h
ResumeFlag          equ 10000h
VmFlag              equ 20000h
AlignmentCheck      equ 40000h
IdFlag              equ 200000h
; What POPF and IRET may change: the arithmetic flags, TF, IF, DF; in their
; 32-bit forms AC and ID too, where the processor has them.
Changeable16        equ 0FD5h
Changeable32        equ Changeable16 | AlignmentCheck | IdFlag
ProtectedMode       equ 1

DivideVector        equ 0
DebugVector         equ 1
BreakpointVector    equ 3
OverflowVector      equ 4
GeneralProtection   equ 0Dh
FirstSystemVector   equ 8               ; 8-31: protected mode's alone
IdtVectors          equ 80h
MostPrefixes        equ 14

CodeSelector        equ 08h
DataSelector        equ 10h             ; our segment, 64 KB: also real mode's limits
FlatSelector        equ 18h
Code16Selector      equ 20h
TssSelector         equ 28h

TssSize             equ 68h
TssEsp0             equ 4
TssSs0              equ 8
TssIoMap            equ 66h
IoBitmapSize        equ 65536 / 8

%include "processor.inc"

Start:
        ; 8086 instructions until the processor is known.
        cpu     8086
        mov     sp, StackTop
        cld
        PROCESSOR_KIND
        mov     dx, ProtectedText
        cmp     al, ProcessorProtected
        je      NotStarted
        mov     dx, Not386Text
        cmp     al, Processor386
        jne     NotStarted
        cpu     386

        mov     di, BssStart
        mov     cx, BssClearedEnd - BssStart
        xor     al, al
        rep     stosb
        mov     bx, ProgramEnd + 15
        shr     bx, 4
        mov     ah, DosResize
        int     DosVector
        mov     dx, UsageText
        call    TakeProgram
        jc      NotStarted
        call    LayOutTables
        call    EnterMonitor
        ; Back in real mode, the program ended or stopped.
        cmp     byte [Stopped], 0
        jne     ReportStop
        cmp     byte [ExecFailed], 0
        jne     ReportNotRun
        mov     al, [ReturnCode]
        mov     ah, DosTerminate
        int     DosVector

; DX = the reason, a '$'-less text ended by a zero.
NotStarted:
        mov     al, NotStartedExitCode
        jmp     Fail

ReportNotRun:
        mov     di, Message
        mov     si, NotRunText
        call    Append
        mov     ax, [ExecError]
        call    AppendWord
        mov     dx, Message
        mov     al, NotRunExitCode
        jmp     Fail

; "V86RUN: <reason>: exception VV, error code EEEE, at CCCC:IIII, code BB BB ..."
ReportStop:
        ; Our PSP current again: the program stays where the monitor stopped it.
        mov     bx, cs
        mov     ah, DosSetPsp
        int     DosVector
        mov     di, Message
        mov     si, StopPrefix
        call    Append
        mov     si, [StopReason]
        call    Append
        mov     si, ExceptionText
        call    Append
        mov     al, [StopVector]
        call    AppendByte
        mov     si, ErrorCodeText
        call    Append
        mov     ax, [StopError]
        call    AppendWord
        mov     si, AtText
        call    Append
        mov     ax, [StopCs]
        call    AppendWord
        mov     al, ':'
        stosb
        mov     ax, [StopIp]
        call    AppendWord
        mov     si, CodeText
        call    Append
        mov     si, StopBytes
        mov     cx, StopByteCount
.Byte:
        mov     al, ' '
        stosb
        lodsb
        call    AppendByte
        loop    .Byte
        mov     byte [di], 0
        mov     dx, Message
        mov     al, StoppedExitCode

; DX = the message (zero-ended), AL = the exit code: written as a line to
; standard error and to C:\E2E\V86FAIL.TXT, then the exit. 8086 code.
Fail:
        push    ax
        mov     si, dx
        mov     di, dx
        xor     al, al
        mov     cx, 0FFFFh
        repne   scasb
        not     cx
        dec     cx                      ; the length
        mov     bx, ErrorHandle
        call    WriteLine
        mov     dx, FailPath
        push    cx
        xor     cx, cx
        mov     ah, DosCreateHandle
        int     DosVector
        pop     cx
        jc      .Exit
        mov     bx, ax
        call    WriteLine
        mov     ah, DosCloseHandle
        int     DosVector
.Exit:
        pop     ax
        mov     ah, DosTerminate
        int     DosVector

; CX bytes at SI, then CR LF, to handle BX.
WriteLine:
        push    cx
        mov     dx, si
        mov     ah, DosWriteHandle
        int     DosVector
        mov     dx, LineEnd
        mov     cx, 2
        mov     ah, DosWriteHandle
        int     DosVector
        pop     cx
        ret

; SI = a zero-ended text, appended at DI.
Append:
        lodsb
        test    al, al
        jz      .Done
        stosb
        jmp     Append
.Done:
        ret

AppendWord:
        push    ax
        mov     al, ah
        call    AppendByte
        pop     ax
AppendByte:
        push    ax
        shr     al, 4
        call    .Digit
        pop     ax
        and     al, 0Fh
.Digit:
        add     al, '0'
        cmp     al, '9'
        jbe     .Store
        add     al, 'A' - '9' - 1
.Store:
        stosb
        ret

; The first word of our command tail is the program, the rest its tail.
; CF set when there is none.
TakeProgram:
        mov     si, PspTailText
        mov     cl, [PspTailLength]
        xor     ch, ch
        mov     di, ProgramPath
.Blank:
        jcxz    .None
        lodsb
        dec     cx
        cmp     al, ' '
        je      .Blank
        cmp     al, 9
        je      .Blank
.Name:
        stosb
        jcxz    .Named
        lodsb
        dec     cx
        cmp     al, ' '
        je      .Rest
        cmp     al, 9
        jne     .Name
.Rest:
        dec     si                      ; the tail starts at the blank
        inc     cx
.Named:
        mov     byte [di], 0
        mov     [ChildTail], cl
        mov     di, ChildTail + 1
        rep     movsb
        mov     byte [di], 13
        mov     [ExecBlock.TailSegment], cs
        mov     [ExecBlock.Fcb1Segment], cs
        mov     [ExecBlock.Fcb2Segment], cs
        clc
        ret
.None:
        stc
        ret

; The descriptors' bases: our segment, where everything the monitor uses lies.
LayOutTables:
        mov     [LoaderSegment], cs
        mov     [RealModeSegment], cs
        movzx   ebx, word [LoaderSegment]
        shl     ebx, 4
        mov     [OurBase], ebx
        mov     eax, ebx
        mov     di, Gdt + CodeSelector
        call    SetBase
        mov     di, Gdt + DataSelector
        call    SetBase
        mov     di, Gdt + Code16Selector
        call    SetBase
        lea     eax, [ebx + Tss]
        mov     di, Gdt + TssSelector
        call    SetBase
        lea     eax, [ebx + Gdt]
        mov     [GdtPointer + 2], eax
        lea     eax, [ebx + Idt]
        mov     [IdtPointer + 2], eax
        lea     eax, [ebx + MonitorStackTop]
        mov     [Tss + TssEsp0], eax
        mov     [MonitorStack], eax
        mov     word [Tss + TssSs0], FlatSelector
        mov     word [Tss + TssIoMap], IoBitmap - Tss
        mov     byte [IoBitmapEnd], 0FFh
        ret

; EAX = the base of the descriptor at DI.
SetBase:
        mov     [di + 2], ax
        ror     eax, 16
        mov     [di + 4], al
        mov     [di + 7], ah
        ror     eax, 16
        ret

; AL = the master PIC's base vector; its mask stays.
SetMasterBase:
        mov     ah, al
        in      al, MasterMask
        mov     bl, al
        mov     al, Icw1
        out     MasterCommand, al
        mov     al, ah
        out     MasterMask, al
        mov     al, Icw3Master
        out     MasterMask, al
        mov     al, Icw4
        out     MasterMask, al
        mov     al, bl
        out     MasterMask, al
        ret

; Runs the program in virtual-8086 mode; returns in real mode once it has
; ended or the monitor has stopped it.
EnterMonitor:
        pushf
        pop     ax
        mov     [RealFlags], ax
        ; Real mode may run with NT set (DOSBox's DOS leaves it so), which
        ; would make the IRET into V86 mode a return from a nested task.
        and     ax, ~(NestedTask | InterruptFlag | TrapFlag)
        push    ax
        popf
        mov     al, MasterBase
        call    SetMasterBase
        mov     [SavedFs], fs
        mov     [SavedGs], gs
        sidt    [RealIdtr]
        mov     eax, [RealIdtr + 2]
        and     eax, 0FFFFFFh           ; a 16-bit SIDT stores 24 bits
        mov     [Ivt], eax
        lgdt    [GdtPointer]
        lidt    [IdtPointer]
        mov     [RealSp], sp
        mov     eax, cr0
        or      al, ProtectedMode
        mov     cr0, eax
        jmp     dword CodeSelector:ProtectedEntry

; Where the monitor leaves protected mode: 16-bit code, 64 KB segments.
ToRealMode:
        mov     ax, DataSelector
        mov     ds, ax
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        mov     ss, ax
        mov     eax, cr0
        and     al, ~ProtectedMode
        mov     cr0, eax
        jmp     0:RealModeBack
RealModeSegment equ $ - 2

RealModeBack:
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     sp, [RealSp]
        mov     fs, [SavedFs]
        mov     gs, [SavedGs]
        lidt    [RealIdtr]
        mov     al, RealMasterBase
        call    SetMasterBase
        push    word [RealFlags]
        popf
        ret

; The loader's own part in virtual-8086 mode: the program, run through DOS.
InV86:
        mov     dx, ProgramPath
        mov     bx, ExecBlock
        mov     ax, DosExecute
        int     DosVector
        mov     ss, [cs:LoaderSegment]
        mov     sp, [cs:RealSp]
        push    cs
        pop     ds
        jnc     .Ran
        mov     [ExecError], ax
        mov     byte [ExecFailed], 1
        jmp     LeaveV86
.Ran:
        mov     ah, DosGetReturnCode
        int     DosVector
        mov     [ReturnCode], al
; The monitor takes this HLT, at this address in our segment, as the way back.
LeaveV86:
        hlt

        bits    32

ProtectedEntry:
        mov     ax, DataSelector
        mov     ds, ax
        mov     ax, FlatSelector
        mov     es, ax
        mov     ss, ax
        mov     esp, [MonitorStack]
        mov     ax, TssSelector
        ltr     ax
        movzx   eax, word [LoaderSegment]
        push    eax                     ; GS
        push    eax                     ; FS
        push    eax                     ; DS
        push    eax                     ; ES
        push    eax                     ; SS
        movzx   ebx, word [RealSp]
        push    ebx                     ; ESP
        push    dword VmFlag | InterruptFlag | 2 ; IOPL 0
        push    eax                     ; CS
        push    dword InV86             ; EIP
        iretd

; What the stubs and the processor leave on the monitor's stack.
struc Frame
.Edi            resd    1
.Esi            resd    1
.Ebp            resd    1
.EspPushed      resd    1
.Ebx            resd    1
.Edx            resd    1
.Ecx            resd    1
.Eax            resd    1
.Vector         resd    1
.Error          resd    1               ; 0 for a vector without one
.Eip            resd    1
.Cs             resd    1
.Eflags         resd    1
; From virtual-8086 mode only:
.Esp            resd    1
.Ss             resd    1
.Es             resd    1
.Ds             resd    1
.Fs             resd    1
.Gs             resd    1
endstruc

; One stub a vector: the vector, and a zero error code where the processor
; pushes none.
%assign vector 0
%rep IdtVectors
Stub%[vector]:
%if vector != 8 && (vector < 10 || vector > 14) && vector != 17
        push    dword 0
%endif
        push    dword vector
        jmp     Dispatch
%assign vector vector + 1
%endrep

Dispatch:
        pushad
        mov     ax, DataSelector
        mov     ds, ax
        mov     ax, FlatSelector
        mov     es, ax
        mov     ebp, esp
        test    dword [ebp + Frame.Eflags], VmFlag
        jz      InMonitor
        mov     eax, [ebp + Frame.Vector]
        cmp     eax, GeneralProtection
        je      Emulate
        cmp     eax, FirstSystemVector
        jb      .Reflect                ; as real mode takes them
        call    InterruptVector
        jc      Unhandled
.Reflect:
        call    Reflect
Resume:
        popad
        add     esp, 8
        iretd

; EAX = an IDT vector: CF clear and EAX its real-mode vector when it is a
; hardware interrupt.
InterruptVector:
        sub     eax, MasterBase
        cmp     eax, 8
        jb      .Master
        sub     eax, SlaveBase - MasterBase
        cmp     eax, 8
        jae     .None
        add     eax, SlaveBase
        clc
        ret
.Master:
        add     eax, RealMasterBase
        clc
        ret
.None:
        stc
        ret

; The monitor itself was interrupted. A single-step trap here belongs to the
; V86 instruction that faulted with TF set: DOSBox delivers it at the
; handler's first instruction, where a processor takes none (the fault comes
; first, and the gate clears TF). Otherwise only the monitor's own HLT lets
; an interrupt in, a hardware one, which ends the halt and is then reflected.
InMonitor:
        mov     eax, [ebp + Frame.Vector]
        cmp     eax, DebugVector
        je      .Return
        cmp     byte [Halting], 0
        je      .Fault
        call    InterruptVector
        jc      .Fault
        mov     [HaltInterrupt], eax
        mov     byte [Halting], 0
        and     dword [ebp + Frame.Eflags], ~InterruptFlag
.Return:
        popad
        add     esp, 8
        iretd
.Fault:
        mov     eax, [ebp + Frame.Vector]
        mov     [StopVector], al
        mov     eax, [ebp + Frame.Error]
        mov     [StopError], ax
        mov     eax, [ebp + Frame.Eip]
        mov     [StopIp], ax
        mov     word [StopCs], CodeSelector
        mov     esi, eax
        add     esi, [OurBase]
        mov     word [StopReason], MonitorFaultText
        jmp     StopAt

; An exception or instruction that the monitor does not take.
Unhandled:
        mov     word [StopReason], UnhandledText
; Stops the program at the V86 frame's CS:IP.
Stop:
        mov     eax, [ebp + Frame.Vector]
        mov     [StopVector], al
        mov     eax, [ebp + Frame.Error]
        mov     [StopError], ax
        mov     ax, [ebp + Frame.Cs]
        mov     [StopCs], ax
        mov     ax, [ebp + Frame.Eip]
        mov     [StopIp], ax
        movzx   esi, word [StopCs]
        shl     esi, 4
        movzx   eax, word [StopIp]
        add     esi, eax
; ESI = the linear address of the code to show.
StopAt:
        mov     ecx, StopByteCount
        xor     ebx, ebx
.Byte:
        mov     al, [es:esi + ebx]
        mov     [StopBytes + ebx], al
        inc     ebx
        loop    .Byte
        mov     byte [Stopped], 1
; Back to real mode, on the stack and at the place EnterMonitor was called from.
LeaveMonitor:
        jmp     dword Code16Selector:ToRealMode

; FLAGS, CS and IP of the frame onto the V86 stack, and on to the real-mode
; handler of vector EAX with IF, TF and AC clear, as an interrupt in real mode.
Reflect:
        push    eax
        call    FlagsImage
        call    PushWord
        mov     ax, [ebp + Frame.Cs]
        call    PushWord
        mov     ax, [ebp + Frame.Eip]
        call    PushWord
        pop     eax
        mov     ebx, [Ivt]
        mov     eax, [es:ebx + eax * 4]
        movzx   ebx, ax
        mov     [ebp + Frame.Eip], ebx
        shr     eax, 16
        mov     [ebp + Frame.Cs], eax
        and     dword [ebp + Frame.Eflags], ~(InterruptFlag | TrapFlag | AlignmentCheck)
        ret

; EAX = EFLAGS as the V86 task's PUSHF shows them: IOPL 0, NT, RF and VM clear.
FlagsImage:
        mov     eax, [ebp + Frame.Eflags]
        and     eax, ~(IoplBits | NestedTask | ResumeFlag | VmFlag)
        ret

; EBX = the linear address of the V86 stack's top.
StackTopAddress:
        push    eax
        movzx   ebx, word [ebp + Frame.Ss]
        shl     ebx, 4
        movzx   eax, word [ebp + Frame.Esp]
        add     ebx, eax
        pop     eax
        ret

; AX onto the V86 stack (SP wraps as in real mode).
PushWord:
        sub     word [ebp + Frame.Esp], 2
        call    StackTopAddress
        mov     [es:ebx], ax
        ret

PushDword:
        ror     eax, 16
        call    PushWord
        ror     eax, 16
        jmp     PushWord

; AX from the V86 stack; the upper half of EAX kept.
PopWord:
        call    StackTopAddress
        mov     ax, [es:ebx]
        add     word [ebp + Frame.Esp], 2
        ret

PopDword:
        call    PopWord
        ror     eax, 16
        call    PopWord
        ror     eax, 16
        ret

; The frame's EFLAGS take EAX's bits that EBX allows.
LoadFlags:
        and     eax, ebx
        not     ebx
        and     [ebp + Frame.Eflags], ebx
        or      [ebp + Frame.Eflags], eax
        ret

; #GP from virtual-8086 mode: the instruction at CS:IP, emulated if it is one
; of those IOPL keeps from the task. ESI = CS's base, DX = IP as it moves on,
; CL = 1 after an operand-size prefix.
Emulate:
        cmp     dword [ebp + Frame.Error], 0
        jne     Unhandled
        mov     eax, [ebp + Frame.Eflags]
        and     eax, TrapFlag
        mov     [TrapAfter], eax
        movzx   esi, word [ebp + Frame.Cs]
        shl     esi, 4
        mov     dx, [ebp + Frame.Eip]
        xor     ecx, ecx
.Prefix:
        movzx   edi, dx
        mov     al, [es:esi + edi]
        inc     dx
        inc     ch
        cmp     ch, MostPrefixes
        ja      Unhandled
        cmp     al, 66h
        jne     .NotOperandSize
        mov     cl, 1
        jmp     .Prefix
.NotOperandSize:
        ; address size, ES:, CS:, SS:, DS:, FS:, GS:, REPNE, REP: no effect here
        mov     edi, .Prefixes
        push    ecx
        mov     ecx, .PrefixCount
.IsPrefix:
        cmp     al, [edi]
        je      .PrefixFound
        inc     edi
        loop    .IsPrefix
        pop     ecx
        jmp     .Opcode
.PrefixFound:
        pop     ecx
        jmp     .Prefix
.Opcode:
        cmp     al, 9Ch
        je      PushFlags
        cmp     al, 9Dh
        je      PopFlags
        cmp     al, 0CFh
        je      InterruptReturn
        cmp     al, 0CDh
        je      SoftwareInterrupt
        cmp     al, 0CCh
        je      Breakpoint
        cmp     al, 0CEh
        je      InterruptOnOverflow
        cmp     al, 0FAh
        je      ClearInterrupts
        cmp     al, 0FBh
        je      SetInterrupts
        cmp     al, 0F4h
        je      Halt
        jmp     Unhandled
.Prefixes       db      67h, 26h, 2Eh, 36h, 3Eh, 64h, 65h, 0F2h, 0F3h
.PrefixCount    equ     $ - .Prefixes

; The instruction is done and IP moves past it (DX); then the single-step
; trap it would have taken with TF set as it started.
Advance:
        movzx   edx, dx
        mov     [ebp + Frame.Eip], edx
Stepped:
        cmp     dword [TrapAfter], 0
        je      Resume
        mov     eax, DebugVector
        call    Reflect
        jmp     Resume

PushFlags:
        call    FlagsImage
        test    cl, cl
        jnz     .Wide
        call    PushWord
        jmp     Advance
.Wide:
        call    PushDword
        jmp     Advance

PopFlags:
        test    cl, cl
        jnz     .Wide
        call    PopWord
        mov     ebx, Changeable16
        jmp     .Load
.Wide:
        call    PopDword
        mov     ebx, Changeable32
.Load:
        call    LoadFlags
        jmp     Advance

InterruptReturn:
        test    cl, cl
        jnz     .Wide
        call    PopWord
        movzx   eax, ax
        push    eax                     ; IP
        call    PopWord
        movzx   eax, ax
        push    eax                     ; CS
        call    PopWord
        mov     ebx, Changeable16
        jmp     .Load
.Wide:
        call    PopDword
        push    eax                     ; EIP
        call    PopDword
        movzx   eax, ax
        push    eax                     ; CS
        call    PopDword
        mov     ebx, Changeable32
        cmp     dword [esp + 4], 0FFFFh
        ja      Unhandled               ; past any real-mode segment
.Load:
        call    LoadFlags
        pop     dword [ebp + Frame.Cs]
        pop     dword [ebp + Frame.Eip]
        jmp     Stepped

; INT n: the return address is past the instruction; INT clears TF, so no
; single-step trap follows it.
SoftwareInterrupt:
        movzx   edi, dx
        movzx   eax, byte [es:esi + edi]
        inc     dx
.Enter:
        movzx   edx, dx
        mov     [ebp + Frame.Eip], edx
        call    Reflect
        jmp     Resume

Breakpoint:
        mov     eax, BreakpointVector
        jmp     SoftwareInterrupt.Enter

InterruptOnOverflow:
        mov     eax, OverflowVector
        test    dword [ebp + Frame.Eflags], OverflowFlag
        jnz     SoftwareInterrupt.Enter
        jmp     Advance

ClearInterrupts:
        and     dword [ebp + Frame.Eflags], ~InterruptFlag
        jmp     Advance

SetInterrupts:
        or      dword [ebp + Frame.Eflags], InterruptFlag
        jmp     Advance

; The loader's own HLT ends the monitor. Any other waits, as HLT does, for a
; hardware interrupt, which is then reflected with IP past the HLT; with
; interrupts disabled none could ever come.
Halt:
        mov     ax, [LoaderSegment]
        cmp     [ebp + Frame.Cs], ax
        jne     .Wait
        cmp     dword [ebp + Frame.Eip], LeaveV86
        je      LeaveMonitor
.Wait:
        test    dword [ebp + Frame.Eflags], InterruptFlag
        jnz     .Halt
        mov     word [StopReason], HaltText
        jmp     Stop
.Halt:
        movzx   edx, dx
        mov     [ebp + Frame.Eip], edx
        mov     byte [Halting], 1
        sti
        hlt
        cli
        mov     eax, [HaltInterrupt]
        call    Reflect
        jmp     Resume

        bits    16

Not386Text      db      "V86RUN: needs a 386 or later", 0
ProtectedText   db      "V86RUN: the processor is in protected mode already", 0
UsageText       db      "V86RUN: usage: V86RUN program [tail]", 0
NotRunText      db      "V86RUN: DOS could not run the program: error ", 0
StopPrefix      db      "V86RUN: ", 0
LineEnd         db      13, 10
UnhandledText   db      "not emulated", 0
HaltText        db      "HLT with interrupts disabled", 0
MonitorFaultText db     "fault in the monitor itself", 0
ExceptionText   db      ": exception ", 0
ErrorCodeText   db      ", error code ", 0
AtText          db      ", at ", 0
CodeText        db      ", code", 0
FailPath        db      "C:\E2E\V86FAIL.TXT", 0

%include "exec.inc"
        EXEC_BLOCK ChildTail

                align   8
Gdt:
                dq      0
                ; code, 32-bit, our segment
                dw      0FFFFh, 0
                db      0, 9Ah, 40h, 0
                ; data, our segment, 64 KB
                dw      0FFFFh, 0
                db      0, 92h, 00h, 0
                ; data, 4 GB from 0: the V86 task's memory and the monitor's stack
                dw      0FFFFh, 0
                db      0, 92h, 0CFh, 0
                ; code, 16-bit, our segment
                dw      0FFFFh, 0
                db      0, 9Ah, 00h, 0
                ; the task state segment, its I/O permission bitmap and the
                ; byte of ones that ends it
                dw      TssSize + IoBitmapSize, 0
                db      0, 89h, 00h, 0
GdtEnd:

; Interrupt gates; INT3 and INTO come from V86 mode through the gate, which
; must allow privilege level 3.
Idt:
%assign vector 0
%rep IdtVectors
                dw      Stub%[vector], CodeSelector
%if vector == BreakpointVector || vector == OverflowVector
                dw      0EE00h
%else
                dw      08E00h
%endif
                dw      0
%assign vector vector + 1
%endrep
IdtEnd:

GdtPointer      dw      GdtEnd - Gdt - 1
                dd      0
IdtPointer      dw      IdtEnd - Idt - 1
                dd      0
RealIdtr        dw      0
                dd      0

StopByteCount   equ     8

        section .bss align=16
BssStart:
Tss             resb    TssSize
IoBitmap        resb    IoBitmapSize
IoBitmapEnd     resb    1
                alignb  4
OurBase         resd    1
MonitorStack    resd    1
Ivt             resd    1
TrapAfter       resd    1
HaltInterrupt   resd    1
LoaderSegment   resw    1
RealSp          resw    1
RealFlags       resw    1
SavedFs         resw    1
SavedGs         resw    1
ExecError       resw    1
StopReason      resw    1
StopError       resw    1
StopCs          resw    1
StopIp          resw    1
StopVector      resb    1
StopBytes       resb    StopByteCount
Stopped         resb    1
ExecFailed      resb    1
ReturnCode      resb    1
Halting         resb    1
ProgramPath     resb    TailCapacity + 1
ChildTail       resb    TailCapacity + 2
Message         resb    256
BssClearedEnd:
                alignb  16
                resb    1024
MonitorStackTop:
                resb    1024
StackTop:
ProgramEnd:
