; The tail of character output ($FA1B), entered by JMP with A, B and X stacked.

        include "probe.inc"

        org     $4346
start:  ldx     #$4000
        stx     $4280
        ldx     #$1357
        ldab    #$9B
        ldaa    #'Z
        jsr     show
        SAVEREGS
        FINISH

show:   pshx
        pshb
        psha
        jmp     $FA1B
