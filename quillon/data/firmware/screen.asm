; Screen output: characters, numbers, scrolling, the cursor.

; (putch and scrputch, the screen's own output, sit with the ROM interface's character
; output.)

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

; Starts a new line unless the output is at the start of one.
freshline: SUBROUTINE
        bsr     outcolumn
        tsta
        beq     .done
        ldaa    #13
        jsr     putch
.done:  rts

; Prints a space.
putspace:
        psha
        ldaa    #' 
        jsr     putch
        pula
        rts

; Prints D as an unsigned decimal number, without spaces.
putunsigned: SUBROUTINE
        pshx
        ldx     #powers
        clr     T3              ; nothing printed yet
.digit: std     T2
        ldaa    #'0
        staa    T3+1
        ldd     T2
.sub:   subd    0,x
        bcs     .over
        inc     T3+1
        bra     .sub
.over:  addd    0,x
        psha
        ldaa    T3+1
        cmpa    #'0
        bne     .show
        tst     T3
        beq     .skip
.show:  jsr     putch
        inc     T3
.skip:  pula
        inx
        inx
        cpx     #powers+8
        bne     .digit
        addb    #'0             ; the units always show
        tba
        jsr     putch
        pulx
        rts
powers: dc.w    10000, 1000, 100, 10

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
        bsr     putunsigned
        jmp     putspace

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
