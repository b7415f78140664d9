; Screen output: scrolling, text, the output column. (The rest of the output sits in
; cursor.asm, numbers.asm and, with the ROM interface's character output, entries.asm.)

; Moves rows 1-15 up one row, blanks the last row and moves the cursor up with them.
scroll: SUBROUTINE
        ldd     CURPOS
        subd    #32
        std     CURPOS
        ldx     #SCREEN
.move:  ldd     32,x
        std     0,x
        inx
        inx
        cpx     #SCREENEND-32
        bne     .move
        psha                    ; (the fill pops it)
        ldd     #BLANK*257
        jmp     scrfill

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
