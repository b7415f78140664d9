; The quick key check ($F879) with nothing down, then the modifier lines: SHIFT through
; $F8CE and CONTROL through $F8D0, then the rows of column 0 through $F8E2.

        include "probe.inc"
CONTROL equ     MORE            ; A and the flags from $F8D0 with $FE
CONTROLCC equ   MORE+1
SHIFT   equ     MORE+2          ; A and the flags from $F8CE
SHIFTCC equ     MORE+3
ROWS    equ     MORE+4          ; A from $F8E2 with B = $FE
ROWSB   equ     MORE+5

        org     $4346
start:  SCRIBBLE $00
        ldab    #$33
        ldx     #$4321
        ldaa    #$77
        jsr     $F879
        SAVEREGS
        ldaa    #$FE
        jsr     $F8D0
        staa    CONTROL
        tpa
        staa    CONTROLCC
        jsr     $F8CE
        staa    SHIFT
        tpa
        staa    SHIFTCC
        ldab    #$FE
        jsr     $F8E2
        staa    ROWS
        stab    ROWSB
        FINISH
