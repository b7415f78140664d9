; The cell of points ($FB7C, entered by JMP with x on the stack) for a table of points,
; then setting points ($FB44) in colour 3 on a text cell and on a semigraphic cell.

        include "probe.inc"
CELLS   equ     MORE            ; per point: X (2 bytes), B, A, the mask at $423C
SET1    equ     MORE+$20        ; A, B, X after setting the point (10, 5) on a text cell
SET2    equ     MORE+$24        ; the same for (12, 4) on a semigraphic cell

        org     $4346
start:  SCRIBBLE $FF
        ldx     #points
        stx     MORE+$30
        ldx     #CELLS
        stx     MORE+$32
.next:  ldx     MORE+$30
        ldaa    0,x
        bmi     .set
        ldab    1,x
        inx
        inx
        stx     MORE+$30
        jsr     locate
        psha
        pshx
        ldx     MORE+$32
        pula
        staa    0,x
        pula
        staa    1,x
        stab    2,x
        pula
        staa    3,x
        ldaa    $423C
        staa    4,x
        inx
        inx
        inx
        inx
        inx
        stx     MORE+$32
        bra     .next
.set:   ldaa    #$30            ; colour 3
        staa    $82
        ldaa    #'A
        staa    $4045
        ldaa    #$8C
        staa    $4046
        ldaa    #10
        ldab    #5
        jsr     locate
        ldab    #$5C
        jsr     $FB44
        staa    SET1
        stab    SET1+1
        stx     SET1+2
        ldaa    #12
        ldab    #4
        jsr     locate
        ldab    #$5D
        jsr     $FB44
        staa    SET2
        stab    SET2+1
        stx     SET2+2
        FINISH

; A = x, B = y: X = the cell, B = the mask.
locate: psha
        jmp     $FB7C

points: dc.b    0, 0, 1, 0, 0, 1, 1, 1, 63, 31, 10, 5, $FF
