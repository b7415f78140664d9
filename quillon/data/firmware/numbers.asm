; Numbers and spaces on the output, placed where the fixed entries leave room.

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
.digit: clr     T3+1            ; the digit + 1: subtractions until the borrow
.sub:   inc     T3+1
        subd    0,x
        bcc     .sub
        addd    0,x
        psha
        ldaa    T3+1
        deca
        bne     .show
        tst     T3
        beq     .skip
.show:  adda    #'0
        jsr     putch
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
