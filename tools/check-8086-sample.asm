; The processor check's check, on its own test input. Assembled as is, the
; part from Start runs on an 8086 and the part from Start286 on a 286, and
; the check must pass both; with -DLATER, every instruction of both parts
; is one their processor lacks (or a jump the check cannot follow), and the
; check must report each one.
        bits    16
        section .startup
        global  Start, Start286, Start386

%ifndef LATER
        cpu     8086
Start:
        mov     ax, 3000h
        int     21h
        cmp     al, 3
        jae     .Three
        shl     ax, 1
        shl     ax, cl
        rcr     word [bx + si + 4], 1
        push    ax
        push    word [bx]
        pop     es
        pushf
        popf
        les     di, [bx]
        rep     movsb
        repne   scasw
        lodsb
        xlatb
        aam
        in      al, dx
        out     dx, al
        cs      mov ax, [bx]
        call    .Near
        loop    Start
        jcxz    Start
        jmp     short Start286
.Near:
        iret
.Three:
        ret

        cpu     286
Start286:
        smsw    ax
        test    al, 1
        jnz     Start386
        push    1234h
        shl     ax, 4
        imul    ax, bx, 10
        pusha
        popa
        enter   8, 0
        leave
        jz      Start
Start386:
%else
        cpu     any
Start:
        shl     ax, 4
        push    1
        imul    ax, bx, 3
        pusha
        enter   4, 0
        bound   ax, [bx]
        insb
        smsw    ax
        mov     eax, ebx
        fs      mov ax, [bx]
        movzx   ax, bl
        jz      near Start
        fld     dword [bx]
        jmp     ax
        jmp     far [bx]
        jmp     Start386
Start286:
        mov     eax, ebx
        movzx   ax, bl
        bsf     ax, bx
        mov     ax, [fs:bx]
        mov     ax, [ebx]
        fld     dword [bx]
        cpuid
        call    [bx]
        ja      Beyond
Start386:
        nop
Beyond:
%endif
