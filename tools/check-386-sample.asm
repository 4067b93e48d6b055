; The 386 check's own test input. Assembled as is, every instruction is one a
; 386 runs and the check must pass it; with -DPOST386, every instruction is
; newer and the check must report each one.
        bits    16
        section .text

%ifndef POST386
        cpu     386
        pushf
        popf
        rep     movsb
        rep     movsd
        repne   scasb
        xlatb
        aam
        int     21h
        in      al, dx
        out     dx, al
        bound   ax, [bx]
        enter   8, 0
        leave
        pusha
        popa
        push    word 1234h
        imul    ax, bx, 10
        lar     ax, bx
        smsw    ax
        movzx   eax, byte [bx]
        movsx   ecx, word [si]
        bt      eax, 3
        bts     word [bx], 1
        bsf     eax, edx
        setc    al
        setnz   byte [di]
        shld    eax, edx, 4
        shrd    eax, edx, cl
        cdq
        cwde
        pushad
        popad
        pushfd
        popfd
        lfs     si, [bx]
        lss     sp, [bx]
        jecxz   .Near
.Near:
        mov     eax, cr0
        mov     ax, [fs:bx]
        mov     eax, [ebx + ecx * 4 + 8]
        call    dword .Near
        jmp     dword .Near
        jmp     far [bx]
        call    1234h:5678h
        push    dword 1
        o32     push cs
        o32     pop ds
        o32     enter 8, 0
        o32     leave
        les     eax, [bx]
        o32     retf 4
        o32     iret
        o32     ret
        o32     retf
        ret
        nop
        xchg    eax, eax
%else
        cpu     any
        cmovz   ax, bx
        bswap   eax
        cmpxchg [bx], ax
        xadd    ax, bx
        invd
        wbinvd
        invlpg  [bx]
        cpuid
        rdtsc
        rdmsr
        nop     word [bx]
        ud2
        fld     dword [bx]
        fwait
        emms
        movd    mm0, eax
        pxor    xmm0, xmm0
        popcnt  ax, bx
        sysenter
%endif
