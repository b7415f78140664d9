; The ROM key poll's decoding, placed where the fixed entries leave room.

; The key poll's decoding: the character of key code B with the modifiers in KPMODS,
; 0 for none; SHIFT+0 and CONTROL+0 act at once and give 0. Keeps X.
pollchar: SUBROUTINE
        pshx
        stab    KPCODE
        ldaa    KPMODS
        bmi     .control
        ldx     #plainkeys
        abx
        ldaa    0,x
        tst     KPMODS
        bne     .shift
.letter:
        cmpa    #'A             ; a plain letter: lower case when upper case is off
        blo     .out
        cmpa    #'Z
        bhi     .out
        ldab    CASEFLAG
        bitb    #1
        bne     .out
        oraa    #$20
        bra     .out
.control:
        cmpb    #32
        bne     .plain
        ldaa    SGCOLOUR        ; CONTROL+0: the next colour
        adda    #$10
        staa    SGCOLOUR
        bra     .none
.plain: ldx     #plainkeys      ; CONTROL with another key: the key alone
        abx
        ldaa    0,x
        bra     .letter
.shift: cmpb    #32
        bne     .shifted
        com     CASEFLAG        ; SHIFT+0: upper case on or off
.none:  clra
.out:   pulx
        rts
.shifted:
        cmpa    #'A
        blo     .symbol
        cmpa    #'Z
        bhi     .symbol
        ldab    CASEFLAG        ; a letter: its block in upper-case mode, else the capital
        bitb    #1
        beq     .out
        ldab    KPCODE          ; blocks go by key position, the same on both models
        decb
        cmpb    #25
        bhi     .out
        ldx     #blocks
        abx
        ldab    0,x
        bmi     .out            ; no block on this key
        pshb
        ldab    SGCOLOUR
        andb    #$70
        orab    #$80
        tsx
        orab    0,x
        ins
        tba
        bra     .out
.symbol:
        ldx     #shiftedkeys
        ldab    KPCODE
        abx
        ldaa    0,x
        bra     .out
