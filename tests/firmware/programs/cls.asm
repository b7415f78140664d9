; Clearing the screen ($FBD4) from a screen full of text and a cursor off the screen.

        include "probe.inc"

        org     $4346
start:  ldx     #$4000
        ldaa    #'X
.fill:  staa    0,x
        inx
        cpx     #$4200
        bne     .fill
        stx     $4280
        ldaa    #$77
        ldab    #$12
        jsr     $FBD4
        SAVEREGS
        FINISH
