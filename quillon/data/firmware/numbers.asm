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
