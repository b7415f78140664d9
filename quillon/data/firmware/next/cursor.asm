; Fresh lines and the cursor block, placed where the fixed entries leave room.

; Starts a new line unless the output is at the start of one.
freshline: SUBROUTINE
        jsr     outcolumn       ; (Z set at column 0)
        beq     cursordone
        ldaa    #13
        jmp     putch

; Hides, shows or flips the cursor block at the cursor position. Keep A and B.
hidecursor:
        tst     CURSHOWN
        bne     flipcursor
cursordone:
        rts
showcursor:
        tst     CURSHOWN
        bne     cursordone
flipcursor:
        psha
        ldaa    #CURSORBLOCK
        com     CURSHOWN
        bne     .put
        ldaa    #BLANK
.put:   ldx     CURPOS
        staa    0,x
        pula
        rts
