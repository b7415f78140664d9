; The key poll without the hook ($F886), called directly until a key comes.

        include "probe.inc"

        org     $4346
start:  SCRIBBLE $5A
poll:   ldx     #$1234
        ldab    #$A5
        jsr     $F886
        beq     poll
        SAVEREGS
        FINISH
