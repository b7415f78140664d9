; A program's own warm restart: it arms $EA and $4221-$4222 with its entry, which starts
; with a NOP; a reset then lands there, and it marks that it did.

        include "probe.inc"

        org     $4800
start:  ldaa    #$55
        staa    $EA
        ldx     #entry
        stx     $4221
        FINISH

entry:  nop
        ldaa    #$5A
        staa    MORE
        bra     *
