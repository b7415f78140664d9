; Clearing the screen to colour 3 ($FBC4), then to black: the second result is kept.

        include "probe.inc"
BLACKB  equ     MORE
BLACKCELL equ   MORE+1

        org     $4346
start:  ldx     #$4321
        stx     $4280
        ldab    #0
        jsr     $FBC4
        stab    BLACKB
        ldaa    $41FF
        staa    BLACKCELL
        ldab    #3
        jsr     $FBC4
        SAVEREGS
        FINISH
