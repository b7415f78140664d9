; The short delay ($F85E) and the counted one ($F861, 1000 x 6 cycles), timed with the
; free-running counter.

        include "probe.inc"
SHORT   equ     MORE            ; cycles of the $F85E call (2 bytes)
COUNTED equ     MORE+2          ; cycles of the $F861 call (2 bytes)
T       equ     MORE+4

        org     $4346
start:  ldx     FRC
        stx     T
        ldaa    #$11
        ldab    #$22
        jsr     $F85E
        SAVEREGS
        ldd     FRC
        subd    T
        std     SHORT
        ldx     FRC
        stx     T
        ldx     #1000
        jsr     $F861
        ldd     FRC
        subd    T
        std     COUNTED
        FINISH
