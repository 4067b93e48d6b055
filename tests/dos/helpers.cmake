# The DOS-side test helpers, each NAME.asm here assembled to NAME.COM by the
# dos build, and copied by the DOS runner into every row's C:\E2E: RUNCAP runs
# a program with its handles on files and traces it, UCTSR provides int 2Fh
# 1213h, PROBE shows what a program is handed, TRACEME is a known run for the
# trace and TRAPME shows what the trace keeps of the processor; the resident
# helpers that rows load before the program make DOS other than DOSBox's
# (DOSVER, BREAK, CRITERR, COUNTRY, CP866, NOCAP, DOS320, HOSTILE), stand in
# for its Abort, Retry, Ignore, Fail prompt (ANSWER), record what it did
# (RECORD) or end a program that waits for a key where none can be typed
# (KEYWAIT); MARK lets rows that share a boot leave none of these
# behind. V86RUN runs a program (RUNCAP and its own) in virtual-8086 mode under
# a monitor of its own, as a memory manager runs DOS; CPUMODE shows what a
# program sees of that mode. Both builds read this list.
set(KWSHIFT_DOS_HELPERS runcap uctsr probe traceme trapme mark dosver break criterr answer country cp866 nocap
    dos320 hostile record keywait v86run cpumode)
