; A program that leaves the direct page, the stack and the cursor in a mess and goes
; back to BASIC through the address in $4C40 (the test sets it), with B = $4C42.

        include "probe.inc"

        org     $4800
start:  SCRIBBLE $FF
        lds     #$4ABC
        ldx     #$9999
        stx     $4280
        ldab    $4C42
        ldx     $4C40
        jmp     0,x
