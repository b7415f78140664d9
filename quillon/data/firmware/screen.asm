; Screen output: scrolling, text, the output column. (The rest of the output sits in
; cursor.asm, numbers.asm and, with the ROM interface's character output, entries.asm.)

; Moves rows 1-15 up one row, blanks the last row and moves the cursor up with them.
scroll: SUBROUTINE
        ldx     #SCREEN
.move:  ldd     32,x
        std     0,x
        ldd     34,x
        std     2,x
        ldd     36,x
        std     4,x
        ldd     38,x
        std     6,x
        ldd     40,x
        std     8,x
        ldd     42,x
        std     10,x
        ldd     44,x
        std     12,x
        ldd     46,x
        std     14,x
        ldab    #16
        abx
        cpx     #SCREENEND-32
        bne     .move
        ldd     #BLANK*257
.blank: std     0,x
        inx
        inx
        cpx     #SCREENEND
        bne     .blank
        ldd     CURPOS
        subd    #32
        std     CURPOS
        rts

; Clears the screen to green blanks and homes the cursor: the ROM interface's entry.
cls             equ     $FBD4

; Prints the 0-terminated text at X.
putstr: SUBROUTINE
.next:  ldaa    0,x
        beq     .done
        jsr     putch
        inx
        bra     .next
.done:  rts

; A = the output column (screen or printer).
outcolumn: SUBROUTINE
        tst     PRFLAG
        beq     .screen
        ldaa    PRCOL
        rts
.screen:
        ldaa    CURPOS+1
        anda    #31
        rts
