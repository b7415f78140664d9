; Signed numbers, fresh lines and the cursor block, placed where the fixed entries leave
; room.

; Prints D as a signed number the BASIC way: a sign place (blank or "-"), the digits and a
; trailing blank.
putnumber: SUBROUTINE
        tsta
        bpl     .positive
        psha
        ldaa    #'-
        jsr     putch
        pula
        coma
        comb
        addd    #1
        bra     .digits
.positive:
        jsr     putspace
.digits:
        jsr     putunsigned
        jmp     putspace

; Starts a new line unless the output is at the start of one.
freshline: SUBROUTINE
        jsr     outcolumn
        tsta
        beq     .done
        ldaa    #13
        jsr     putch
.done:  rts

; Shows or hides the cursor block at the cursor position. Keep A and B.
flipcursor:
        tst     CURSHOWN
        bne     hidecursor
showcursor: SUBROUTINE
        tst     CURSHOWN
        bne     .done
        psha
        ldaa    #CURSORBLOCK
        bra     .put
hidecursor:
        tst     CURSHOWN
        beq     .done
        psha
        ldaa    #BLANK
.put:   com     CURSHOWN
        ldx     CURPOS
        staa    0,x
        pula
.done:  rts
