; Semigraphics on the 64 x 32 grid: SET, RESET and POINT. Each text cell holds 2 x 2
; points: bit 3 top left, bit 2 top right, bit 1 bottom left, bit 0 bottom right; bits
; 4-6 its colour.

; Reads "(x, y" and gives X = the cell, A = the point's bit; ?FC ERROR off the grid.
gridpoint: SUBROUTINE
        ldab    #'(
        jsr     expect
        jsr     getbyte
        cmpb    #63
        bhi     .bad
        pshb
        jsr     expectcomma
        jsr     getbyte
        cmpb    #31
        bhi     .bad
        stab    T3              ; y
        ldaa    #8              ; top left
        lsrb
        bcc     .top
        ldaa    #2              ; bottom left
.top:   staa    T3+1
        ldaa    #32             ; cell row
        mul
        addd    #SCREEN
        std     T2
        pulb                    ; x
        lsrb
        bcc     .left
        lsr     T3+1            ; right half
.left:  ldx     T2
        abx
        ldaa    T3+1
        rts
.bad:   jmp     fcerr

; SET(x, y [, colour]): colour 1-8; without it (or 0) the cell keeps its colour.
set:    SUBROUTINE
        bsr     gridpoint
        pshx
        psha
        ldab    0,x
        bmi     .graphic
        ldab    #$80            ; text gives way to an empty block
.graphic:
        pshb
        ldab    #',
        jsr     accept
        bcc     .close
        jsr     getbyte
        cmpb    #8
        bhi     .bad
        tstb
        beq     .close
        decb
        aslb
        aslb
        aslb
        aslb
        stab    T3
        tsx
        ldaa    0,x
        anda    #$8F
        oraa    T3
        staa    0,x
.close: ldab    #')
        jsr     expect
        pulb
        stab    T3
        pula
        oraa    T3
        pulx
        staa    0,x
        rts
.bad:   jmp     fcerr

; RESET(x, y)
reset:  SUBROUTINE
        bsr     gridpoint
        pshx
        psha
        ldab    #')
        jsr     expect
        pula
        pulx
        ldab    0,x
        bmi     .graphic
        ldab    #$80
.graphic:
        coma
        staa    T2
        andb    T2
        stab    0,x
        rts

; POINT(x, y): 0 when the point is off, its colour 1-8 when on, -1 on a text cell.
point:  SUBROUTINE
        jsr     gridpoint
        pshx
        psha
        ldab    #')
        jsr     expect
        pula
        pulx
        ldab    0,x
        bpl     .text
        stab    T2
        anda    T2
        beq     .off
        lsrb
        lsrb
        lsrb
        lsrb
        andb    #7
        incb
        clra
        rts
.off:   clrb
        rts
.text:  ldd     #$FFFF
        rts
